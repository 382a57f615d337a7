/*
 * Returns the printer for a printed document from the printing module, which is loaded only when
 * this is called. If no folder yields the module and its entry point, the caller instead gets a
 * printer that discards every line and reports the loader's reasons from endDocument.
 */
#include "app/ModulePrinter.h"

#include "app/ProgramModule.h"

namespace horodial {

namespace {

constexpr const char* kModule = "libhorodial-print.so";

// Stands for the printer when the printing module cannot be loaded.
class UnavailablePrinter final : public LinePrinter {
  public:
    explicit UnavailablePrinter(QString why) : m_why(std::move(why)) {}
    void setFont(const QString&, double) override {}
    void setBold(bool) override {}
    void setColor(unsigned int) override {}
    void printLine(const QString&) override {}
    void newPage() override {}
    // The only place the failure surfaces: callers learn why nothing printed when they end the
    // document.
    QString endDocument() override { return m_why; }
    QString destination() const override { return QString(); }
    bool toFile() const override { return false; }

  private:
    QString m_why;
};

} // namespace

std::unique_ptr<LinePrinter> defaultPrinterFromModule(const QString& pdfFolder,
                                                      const QDateTime& now,
                                                      const std::vector<std::string>& folders) {
    using Entry = LinePrinter* (*)(const QString*, const QDateTime*);
    std::string why;
    auto* open = reinterpret_cast<Entry>(
        programModuleEntry(kModule, "horodial_print_default_printer", folders, why));
    if (open == nullptr) {
        // Each attempt in `why` begins with a newline and indent, so each reason lands on its own
        // line after the colon.
        return std::make_unique<UnavailablePrinter>(
            QStringLiteral("Le module %1 du programme ne peut pas être chargé :%2")
                .arg(QLatin1String(kModule), QString::fromLocal8Bit(why)));
    }
    // The module's entry releases its own unique_ptr, so ownership of the returned printer passes
    // here.
    return std::unique_ptr<LinePrinter>(open(&pdfFolder, &now));
}

} // namespace horodial

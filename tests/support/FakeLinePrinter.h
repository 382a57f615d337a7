#pragma once

#include "platform/LinePrinter.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace horodial::test {

// What the fake printers of a test received, kept after the printers are gone.
struct FakePrintout {
    QStringList lines; // every line printed, in order; a new page is a line "<page>"
    QStringList bold;  // the lines printed in bold
    QList<std::pair<unsigned int, QString>> coloured; // lines printed in another colour than black
    QString fontFamily;
    double fontSize = 0;
    bool boldNow = false;      // bold when the document ended
    unsigned int colorNow = 0; // colour when the document ended
    int made = 0;              // printers made by the factory
    int ended = 0;             // documents ended

    // What the printers answer: a failure text at the end, whether the
    // document went to a file, and else the job the print server took.
    QString failure;
    bool toFile = false;
    QString destination = QStringLiteral("fake");
    PrintJob job{7, false, QString()};

    // A factory of printers that all write here (Services::makePrinter).
    std::function<std::unique_ptr<LinePrinter>()> factory();
};

class FakeLinePrinter final : public LinePrinter {
  public:
    explicit FakeLinePrinter(FakePrintout& out) : m_out(out) {}

    void setFont(const QString& family, double size) override {
        m_out.fontFamily = family;
        m_out.fontSize = size;
    }
    void setBold(bool b) override { m_out.boldNow = b; }
    void setColor(unsigned int bgr) override { m_out.colorNow = bgr; }
    void printLine(const QString& text) override {
        m_out.lines << text;
        if (m_out.boldNow) {
            m_out.bold << text;
        }
        if (m_out.colorNow != 0) {
            m_out.coloured.append({m_out.colorNow, text});
        }
    }
    void newPage() override { m_out.lines << QStringLiteral("<page>"); }
    QString endDocument() override {
        ++m_out.ended;
        return m_out.failure;
    }
    QString destination() const override { return m_out.destination; }
    bool toFile() const override { return m_out.toFile; }
    PrintJob job() const override { return m_out.toFile ? PrintJob() : m_out.job; }

  private:
    FakePrintout& m_out;
};

inline std::function<std::unique_ptr<LinePrinter>()> FakePrintout::factory() {
    return [this]() -> std::unique_ptr<LinePrinter> {
        ++made;
        return std::make_unique<FakeLinePrinter>(*this);
    };
}

} // namespace horodial::test

#pragma once

#include "platform/LinePrinter.h"

#include <QStringList>

namespace horodial::test {

// Keeps what was printed as text lines; a new page is a line "<page>".
class FakeLinePrinter final : public LinePrinter {
  public:
    void setFont(const QString& family, double size) override {
        fontFamily = family;
        fontSize = size;
    }
    void setBold(bool b) override { bold = b; }
    void setColor(unsigned int bgr) override { color = bgr; }
    void printLine(const QString& text) override { lines << text; }
    void newPage() override { lines << QStringLiteral("<page>"); }
    QString endDocument() override {
        ended = true;
        return failure;
    }
    QString destination() const override { return QStringLiteral("fake"); }

    QStringList lines;
    QString fontFamily;
    double fontSize = 0;
    bool bold = false;
    unsigned int color = 0;
    bool ended = false;
    QString failure;
};

} // namespace horodial::test

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace horodial::test {

// A strict reader of RFC 4180 text: records end with CR LF, a field is either
// bare (no comma, quote, CR or LF) or quoted with its quotes doubled. Nothing
// when the text breaks a rule.
inline std::optional<std::vector<QStringList>> readCsv(const QString& text) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) {
                    return std::nullopt; // no closing quote
                }
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r') &&
                   text.at(i) != QLatin1Char('\n')) {
                if (text.at(i) == QLatin1Char('"')) {
                    return std::nullopt; // a quote inside a bare field
                }
                field += text.at(i++);
            }
        }
        if (i < n && text.at(i) == QLatin1Char(',')) {
            record << field;
            field.clear();
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            i += 2;
            continue;
        }
        return std::nullopt; // a bare CR or LF, or text after a closing quote
    }
    if (!record.isEmpty() || !field.isEmpty()) {
        return std::nullopt; // the last record has no line end
    }
    return records;
}

} // namespace horodial::test

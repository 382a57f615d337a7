// The history written for spreadsheets and scripts, read back and set beside
// the report's own lines for the same filters; the save path of the window.
#include "ExportReading.h"
#include "FakeDialogs.h"
#include "ReportFixture.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "cli/ExportCommand.h"
#include "history/ExportFlow.h"
#include "history/Report.h"
#include "store/LogFile.h"
#include "store/VolumeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

// The status stays -1 unless the captured call returns one; out and err receive what it wrote to
// each stream.
struct Output {
    int status = -1;
    QString out;
    QString err;
};

// Both streams are flushed after the call so that any text still buffered in a QTextStream reaches
// the strings before they are read.
template <class F> Output capture(F&& f) {
    Output r;
    QTextStream o(&r.out);
    QTextStream e(&r.err);
    r.status = f(o, e);
    o.flush();
    e.flush();
    return r;
}

// Every request goes through the fixture's helper, so today is always 10 March 2002.
ReportRequest request(const QString& folder, DateMode mode = DateMode::CurrentPeriod,
                      int planFilter = -1) {
    return test::reportRequest(folder, mode, planFilter);
}

// The report's output cut into its parts.
struct ReportParts {
    QStringList history; // connection lines, separators left out
    QStringList totals;
    QStringList captions;
};

// Splits the report's output into three parts. The first part runs up to the first empty line and
// becomes the history, without the lines containing '*' (month separators) or "Pas de connexion".
// The second part runs from the next line through the TOTAL line.
ReportParts partsOf(const QString& out) {
    const QStringList lines = out.split(QLatin1Char('\n'));
    ReportParts p;
    qsizetype i = 0;
    for (; i < lines.size() && !lines[i].isEmpty(); ++i) {
        if (!lines[i].contains(QLatin1Char('*')) && lines[i] != QLatin1String("Pas de connexion")) {
            p.history << lines[i];
        }
    }
    // The totals run to the TOTAL line; the count and the captions follow.
    for (++i; i < lines.size(); ++i) {
        // Empty lines are kept among the totals; callers skip them.
        p.totals << lines[i];
        if (lines[i].contains(QLatin1String("TOTAL :"))) {
            break;
        }
    }
    // Skipping three lines passes the TOTAL line, the blank line and the connection count. In
    // reportCurrentPeriod, TOTAL sits at index 8, so the captions start at index 11, "Wanadoo
    // reste : 18h". The trailing empty piece left by the final newline is dropped.
    for (i += 3; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) {
            p.captions << lines[i];
        }
    }
    return p;
}

// Hours, minutes and seconds written "h", "'" as the lists write them.
qint64 secondsIn(const QString& text) {
    // Spaces after "h" and "'" allow the padded form: " 1h 5'30" gives 3600 + 300 + 30 = 3930. The
    // first match is used, and a text with no match gives 0.
    static const QRegularExpression d(QStringLiteral("(\\d+)h *(\\d+)' *(\\d+)"));
    const auto m = d.match(text);
    return m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 +
           m.captured(3).toLongLong();
}

// The exports write a decimal point where the report writes a comma: "1,48" becomes "1.48".
QString withPoint(QString s) {
    return s.replace(QLatin1Char(','), QLatin1Char('.'));
}

// An euro amount, spaces, then a franc amount, each with two decimals; the pattern is built once
// and reused.
const QRegularExpression& costPattern() {
    static const QRegularExpression p(QString::fromUtf8("(\\d+,\\d\\d)€ +(\\d+,\\d\\d)F"));
    return p;
}

} // namespace

TEST(Export, RowsTotalsAndTimeLeftAreTheHistorysOwn) {
    TempDataDir dir;
    test::writeExportFixture(dir.path());
    // From 20 February to 7 March, this range holds the connections of 20 and 25 February and of
    // 2, 5 and 7 March: 5 rows.
    ReportRequest range = request(dir.path(), DateMode::ChosenRange);
    range.start = {2002, 2, QStringLiteral("20")};
    range.end = {2002, 3, QStringLiteral("7")};
    struct Case {
        const char* name;
        ReportRequest request;
        int rows;
    };
    // The row counts follow from the fixture, where record 4 (deleted plan 3) never appears. The
    // filter value is the plan number minus one, as the case names show: 3 selects plan 4 and 1
    // selects plan 2.
    const Case cases[] = {
        {"current period", request(dir.path()), 4},
        {"all dates", request(dir.path(), DateMode::All), 6},
        {"plan 4, all dates", request(dir.path(), DateMode::All, 3), 2},
        {"plan 2, current period", request(dir.path(), DateMode::CurrentPeriod, 1), 1},
        {"range", range, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Output report =
            capture([&](QTextStream& o, QTextStream& e) { return reportMain(c.request, o, e); });
        const Output csv = capture([&](QTextStream& o, QTextStream& e) {
            return exportMain(c.request, ExportFormat::Csv, o, e);
        });
        const Output json = capture([&](QTextStream& o, QTextStream& e) {
            return exportMain(c.request, ExportFormat::Json, o, e);
        });
        ASSERT_EQ(report.status, 0);
        ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        // A successful export writes nothing to its error stream in either format.
        EXPECT_EQ(csv.err + json.err, QString());

        const ReportParts shown = partsOf(report.out);
        const auto table = test::readCsv(csv.out);
        ASSERT_TRUE(table.has_value()) << csv.out.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        const QJsonArray rows = doc.object().value(QStringLiteral("connexions")).toArray();

        ASSERT_EQ(shown.history.size(), c.rows);
        // The CSV has one header record plus one record per history line.
        ASSERT_EQ(table->size(), std::size_t(c.rows) + 1);
        EXPECT_EQ(table->front().join(QLatin1Char(',')),
                  QStringLiteral("numero,date,secondes,duree,forfait,nom_forfait,tarif,nom_tarif,"
                                 "euros,francs,octets_recus,octets_envoyes"));
        ASSERT_EQ(rows.size(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            SCOPED_TRACE(shown.history[i].toStdString());
            const QString& line = shown.history[i];
            // CSV record i+1 and JSON entry i are matched to the report's i-th history line, so
            // the test also checks that the exports keep the report's order.
            const QStringList& f = (*table)[std::size_t(i) + 1];
            const QJsonObject j = rows[i].toObject();
            ASSERT_EQ(f.size(), 12);

            // Date and duration as the line writes them.
            const QDate date = QDate::fromString(f[1], Qt::ISODate);
            // The date is rebuilt as the line prints it, with the day and month right-aligned in
            // two places and the year as two zero-padded digits: 2002-03-02 gives " 2- 3-02".
            EXPECT_EQ(line.left(8), QStringLiteral("%1-%2-%3")
                                        .arg(date.day(), 2)
                                        .arg(date.month(), 2)
                                        .arg(date.year() % 100, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(j.value(QStringLiteral("date")).toString(), f[1]);
            // The duration sits in columns 9 to 17 of the line; the h:mm:ss field must add up to
            // the seconds, so "1:05:30" gives 3930.
            EXPECT_EQ(f[2].toLongLong(), secondsIn(line.mid(9, 9)));
            EXPECT_EQ(j.value(QStringLiteral("secondes")).toInteger(), f[2].toLongLong());
            const QStringList hms = f[3].split(QLatin1Char(':'));
            ASSERT_EQ(hms.size(), 3);
            EXPECT_EQ(hms[0].toLongLong() * 3600 + hms[1].toLongLong() * 60 + hms[2].toLongLong(),
                      f[2].toLongLong());

            // The plan: its name as the line shows it, a formula behind an apostrophe.
            const QString name = line.mid(19, 15).trimmed();
            EXPECT_EQ(j.value(QStringLiteral("nom_forfait")).toString(), name);
            EXPECT_EQ(f[5], name.startsWith(QLatin1Char('=')) ? QLatin1Char('\'') + name : name);
            EXPECT_EQ(j.value(QStringLiteral("forfait")).toInt(), f[4].toInt());

            // Costs where the line has them, with a point; the class's name.
            const auto cost = costPattern().match(line);
            // A line without a cost gives empty CSV fields and a null euros value in JSON. The
            // francs comparison still holds then, because an empty string and a JSON null both
            // convert to 0.
            EXPECT_EQ(f[8], cost.hasMatch() ? withPoint(cost.captured(1)) : QString());
            EXPECT_EQ(f[9], cost.hasMatch() ? withPoint(cost.captured(2)) : QString());
            EXPECT_EQ(j.value(QStringLiteral("euros")).isNull(), !cost.hasMatch());
            EXPECT_DOUBLE_EQ(j.value(QStringLiteral("francs")).toDouble(), f[9].toDouble());
            // The class name is whatever follows the cost, or column 34 onward when there is no
            // cost; a tail of "---" must export as "Normal".
            const QString tail =
                (cost.hasMatch() ? line.mid(cost.capturedEnd()) : line.mid(34)).trimmed();
            EXPECT_EQ(f[7], tail == QLatin1String("---") ? QStringLiteral("Normal") : tail);
            EXPECT_EQ(j.value(QStringLiteral("nom_tarif")).toString(), f[7]);
        }

        // The totals: each plan line, the out-of-plan line, the total and the cost.
        const QJsonObject root = doc.object();
        const QJsonObject total = root.value(QStringLiteral("total")).toObject();
        QStringList planLines;
        for (const QString& t : shown.totals) {
            if (t.startsWith(QString::fromUtf8("Coût : "))) {
                // This is the same pattern as costPattern, applied to the "Coût : " total line.
                const auto m =
                    QRegularExpression(QString::fromUtf8("(\\d+,\\d\\d)€ +(\\d+,\\d\\d)F"))
                        .match(t);
                EXPECT_DOUBLE_EQ(total.value(QStringLiteral("euros")).toDouble(),
                                 withPoint(m.captured(1)).toDouble());
                EXPECT_DOUBLE_EQ(total.value(QStringLiteral("francs")).toDouble(),
                                 withPoint(m.captured(2)).toDouble());
            } else if (t.contains(QLatin1String("TOTAL :"))) {
                EXPECT_EQ(total.value(QStringLiteral("secondes")).toInteger(), secondsIn(t));
            } else if (t.startsWith(QLatin1String("Hors Forfait"))) {
                EXPECT_EQ(root.value(QStringLiteral("hors_forfait"))
                              .toObject()
                              .value(QStringLiteral("secondes"))
                              .toInteger(),
                          secondsIn(t));
            } else if (!t.isEmpty()) {
                // Any other non-empty total line is a plan line, with its name in the first 15
                // characters; the first duration after them is read, so "- 20h" is ignored:
                // "Wanadoo           2h 0' 0 - 20h" gives "Wanadoo=7200".
                planLines << t.left(15).trimmed() + QLatin1Char('=') +
                                 QString::number(secondsIn(t.mid(15)));
            }
        }
        // The JSON total euros value is null exactly when the report prints no cost line.
        EXPECT_EQ(total.value(QStringLiteral("euros")).isNull(),
                  !shown.totals.join(QString()).contains(QString::fromUtf8("Coût")));
        // The out-of-plan total is exported only under a plan filter, and the per-plan totals are
        // compared only without one.
        EXPECT_EQ(root.contains(QStringLiteral("hors_forfait")), c.request.planFilter != -1);
        if (c.request.planFilter == -1) {
            QStringList exported;
            for (const QJsonValue& v : root.value(QStringLiteral("totaux")).toArray()) {
                const QJsonObject o = v.toObject();
                exported << o.value(QStringLiteral("nom")).toString() + QLatin1Char('=') +
                                QString::number(o.value(QStringLiteral("secondes")).toInteger());
            }
            EXPECT_EQ(exported, planLines);
        }

        // The active plans' lines, whatever the filters.
        QStringList captions;
        // The time-left texts must match the report's captions one for one, in order.
        for (const QJsonValue& v : root.value(QStringLiteral("temps_restant")).toArray()) {
            captions << v.toObject().value(QStringLiteral("texte")).toString();
        }
        EXPECT_EQ(captions, shown.captions);
    }
}

// Between 25 February and 8 March, the expected text shows each CSV rule at work. Every record
// ends in CR LF, and the =1+2 name gets an apostrophe. A name holding quotes and a comma is
// quoted, with each of its quotes doubled. Costs are empty when the line has none, and the two
// volume fields are empty because no volumes were recorded.
TEST(Export, CsvQuotesGuardsAndEndsLinesWithCrLf) {
    TempDataDir dir;
    test::writeExportFixture(dir.path());
    ReportRequest r = request(dir.path(), DateMode::ChosenRange);
    r.start = {2002, 2, QStringLiteral("25")};
    r.end = {2002, 3, QStringLiteral("8")};
    const Output csv = capture(
        [&](QTextStream& o, QTextStream& e) { return exportMain(r, ExportFormat::Csv, o, e); });
    EXPECT_EQ(
        csv.out,
        QStringLiteral("numero,date,secondes,duree,forfait,nom_forfait,tarif,nom_tarif,"
                       "euros,francs,octets_recus,octets_envoyes\r\n"
                       "6,2002-02-25,7800,2:10:00,5,'=1+2,0,Malicio,1.47,9.63,,\r\n"
                       "2,2002-03-02,7200,2:00:00,1,Wanadoo,1,Forfait,,,,\r\n"
                       "1,2002-03-05,3930,1:05:30,2,Club,2,Normal,1.48,9.73,,\r\n"
                       "5,2002-03-07,120,0:02:00,4,\"Net \"\"A\"\", B\",2,Normal,0.13,0.84,,\r\n"
                       "7,2002-03-08,0,0:00:00,4,\"Net \"\"A\"\", B\",2,Normal,,,,\r\n"));

    // Newest first when the history shows it so.
    ASSERT_FALSE(LogFile(dir.path()).writeOrdre(1).failed());
    const Output reversed = capture(
        [&](QTextStream& o, QTextStream& e) { return exportMain(r, ExportFormat::Csv, o, e); });
    const QStringList lines = reversed.out.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("7,"))) << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(5).startsWith(QStringLiteral("6,"))) << lines.value(5).toStdString();
}

// The appended record is the fifth, and it lasts 1 hour: 3600 seconds, 1:00:00. Its impossible
// date exports as an empty CSV field and a JSON null, and class 5 exports under the name
// "Inconnu".
TEST(Export, DamagedRecordsAndFilesExportWithoutHarm) {
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    TarcomRec odd;
    odd.heure = 1;
    odd.jour = 31; // 31 February: no date
    odd.mois = 2;
    odd.annee = 2002;
    odd.fai = 1;
    odd.tarif = 5; // a class no operation writes
    ASSERT_TRUE(LogFile(dir.path()).append(odd).ok());
    const Output csv = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(request(dir.path(), DateMode::All), ExportFormat::Csv, o, e);
    });
    ASSERT_EQ(csv.status, 0);
    EXPECT_TRUE(csv.out.contains(QStringLiteral("\r\n5,,3600,1:00:00,1,Wanadoo,5,Inconnu,,,,\r\n")))
        << csv.out.toStdString();
    const Output json = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(request(dir.path(), DateMode::All), ExportFormat::Json, o, e);
    });
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8())
                                .object()
                                .value(QStringLiteral("connexions"))
                                .toArray();
    // Four rows: records 1 to 3 and the odd record 5, with record 4 left out as before.
    ASSERT_EQ(rows.size(), 4);
    bool seen = false;
    for (const QJsonValue& v : rows) {
        if (v.toObject().value(QStringLiteral("numero")).toInt() == 5) {
            seen = true;
            EXPECT_TRUE(v.toObject().value(QStringLiteral("date")).isNull());
        }
    }
    EXPECT_TRUE(seen);

    // Bytes of no meaning in every file: still one document, still a table.
    TempDataDir garbage;
    // The bytes come from a fixed seed, so every run writes the same noise; each byte is taken
    // from the upper bits of the state.
    QByteArray noise(20000, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    for (const char* name : {"tarcom.don", "fai2.don", "fai3.don"}) {
        garbage.write(QString::fromLatin1(name), noise);
    }
    // A plan count the file cannot hold is damage, told and never exported as no plans.
    garbage.write(QStringLiteral("fai.don"), noise);
    const Output damaged = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(request(garbage.path()), ExportFormat::Json, o, e);
    });
    EXPECT_EQ(damaged.status, 2);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("est endommagé (nombre de forfaits")))
        << damaged.err.toStdString();
    EXPECT_TRUE(damaged.out.isEmpty());
    // With the count set to 2, the file is read as two plans whose records are noise; both formats
    // must then succeed with output their readers accept, in both date modes.
    noise.replace(0, 2, QByteArray("\x02\x00", 2)); // two plans, garbage in their records
    garbage.write(QStringLiteral("fai.don"), noise);
    for (const DateMode mode : {DateMode::All, DateMode::CurrentPeriod}) {
        const Output j = capture([&](QTextStream& o, QTextStream& e) {
            return exportMain(request(garbage.path(), mode), ExportFormat::Json, o, e);
        });
        EXPECT_EQ(j.status, 0);
        EXPECT_TRUE(QJsonDocument::fromJson(j.out.toUtf8()).isObject());
        const Output c = capture([&](QTextStream& o, QTextStream& e) {
            return exportMain(request(garbage.path(), mode), ExportFormat::Csv, o, e);
        });
        EXPECT_EQ(c.status, 0);
        EXPECT_TRUE(test::readCsv(c.out).has_value());
    }
}

// A missing data folder gives status 2, an empty output and a single error line with the command's
// prefix. The folder is not created: the parent stays empty.
TEST(Export, MissingFolderAndFailedWriteAreReported) {
    TempDataDir dir;
    const Output missing = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(request(dir.path() + QStringLiteral("missing/")), ExportFormat::Json, o,
                          e);
    });
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, QString());
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("horodial --export : ")));
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A device that takes nothing: a full disk.
    test::writeReportFixture(dir.path());
    // /dev/full accepts opening but fails every write for lack of space, so this step needs a
    // system that has that device.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    QTextStream out(&full);
    QString err;
    QTextStream e(&err);
    // A failed write to the output gives status 1 and a single error line naming the cause.
    EXPECT_EQ(exportMain(request(dir.path()), ExportFormat::Csv, out, e), 1);
    e.flush();
    EXPECT_EQ(err, QStringLiteral(
                       "horodial --export : écriture impossible sur la sortie standard : disque "
                       "plein\n"));
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
}

// ---- The window's "Exporter…" ----

TEST(ExportFlow, WritesTheChosenFileInTheFormatOfItsName) {
    // The file name's extension decides the format whatever filter was chosen: a.json under the
    // CSV filter is JSON, and b.CSV is CSV in any case. A name without an extension takes the
    // chosen filter's format.
    TempDataDir data;
    test::writeExportFixture(data.path());
    TempDataDir target;
    const ReportRequest shown = request(data.path(), DateMode::All, 3);
    struct Case {
        QString file;
        QString filter;
        bool json;
    };
    const Case cases[] = {
        {QStringLiteral("a.json"), QStringLiteral("CSV (*.csv)"), true},
        {QStringLiteral("b.CSV"), QStringLiteral("JSON (*.json)"), false},
        {QStringLiteral("c"), QStringLiteral("JSON (*.json)"), true},
        {QStringLiteral("d"), QStringLiteral("CSV (*.csv)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        test::FakeDialogs dialogs;
        dialogs.queueSave(Dialogs::SaveAnswer{target.file(c.file), c.filter});
        // Success shows no message box and asks exactly one save question, proposing
        // horodial-historique.csv in the target folder with CSV listed before JSON.
        EXPECT_TRUE(exportShownHistory(dialogs, shown, target.path()));
        EXPECT_TRUE(dialogs.asked.isEmpty())
            << dialogs.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(dialogs.saveAsked.size(), 1);
        EXPECT_EQ(dialogs.saveAsked[0].title, QStringLiteral("Exporter l'historique"));
        EXPECT_EQ(dialogs.saveAsked[0].proposed,
                  target.file(QStringLiteral("horodial-historique.csv")));
        EXPECT_EQ(dialogs.saveAsked[0].filters,
                  (QStringList{QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON (*.json)")}));

        const QByteArray bytes = target.read(c.file);
        const Output expected = capture([&](QTextStream& o, QTextStream& e) {
            return exportMain(shown, c.json ? ExportFormat::Json : ExportFormat::Csv, o, e);
        });
        // The file must hold exactly what the command-line export writes for the same request; the
        // plan-4 filter gives 2 connections, or 3 CSV records with the header.
        EXPECT_EQ(QString::fromUtf8(bytes), expected.out);
        if (c.json) {
            EXPECT_EQ(QJsonDocument::fromJson(bytes)
                          .object()
                          .value(QStringLiteral("connexions"))
                          .toArray()
                          .size(),
                      2);
        } else {
            const auto table = test::readCsv(QString::fromUtf8(bytes));
            ASSERT_TRUE(table.has_value());
            EXPECT_EQ(table->size(), 3u);
        }
    }
}

TEST(ExportFlow, CancelWritesNothingAndFailuresAreShown) {
    TempDataDir data;
    test::writeExportFixture(data.path());
    TempDataDir target;
    const ReportRequest shown = request(data.path());
    const auto files = [&target] {
        return QDir(target.path())
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    };

    test::FakeDialogs dialogs;
    // Cancelling returns false, shows nothing and creates no file.
    dialogs.queueSave(std::nullopt);
    EXPECT_FALSE(exportShownHistory(dialogs, shown, target.path()));
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(files().isEmpty());

    // A folder that does not exist.
    const QString nowhere = target.path() + QStringLiteral("none/out.csv");
    // A path into a missing folder gives one critical message naming the path and the cause, and
    // writes nothing.
    dialogs.queueSave(Dialogs::SaveAnswer{nowhere, QStringLiteral("CSV (*.csv)")});
    EXPECT_FALSE(exportShownHistory(dialogs, shown, target.path()));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("L'exportation n'a pas pu être écrite dans ") +
                                         nowhere +
                                         QStringLiteral(" : fichier ou dossier introuvable"));
    EXPECT_EQ(dialogs.asked[0].icon, Dialogs::Icon::Critical);
    EXPECT_TRUE(files().isEmpty());

    // A disk that fills up halfway: the file keeps what it held, nothing is left beside it.
    target.write(QStringLiteral("old.csv"), "old\r\n");
    dialogs.clear();
    // An empty filter leaves the format to the .csv extension.
    dialogs.queueSave(Dialogs::SaveAnswer{target.file(QStringLiteral("old.csv")), QString()});
    {
        // The size limit lasts only until the end of the braces, so the following steps write
        // without it.
        test::FileSizeLimit limit(64);
        EXPECT_FALSE(exportShownHistory(dialogs, shown, target.path()));
    }
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral("L'exportation n'a pas pu être écrite dans ") +
                                         target.file(QStringLiteral("old.csv")) +
                                         QStringLiteral(" : fichier trop gros"));
    // After the failed write the old file holds its former bytes, and no other file is left in the
    // folder.
    EXPECT_EQ(target.read(QStringLiteral("old.csv")), QByteArray("old\r\n"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("old.csv")});

    // A data folder gone since the window showed it.
    dialogs.clear();
    dialogs.queueSave(Dialogs::SaveAnswer{target.file(QStringLiteral("new.csv")), QString()});
    // If the data folder disappears after the window showed it, a read error is shown and new.csv
    // is never created.
    EXPECT_FALSE(
        exportShownHistory(dialogs, request(data.path() + QStringLiteral("gone/")), target.path()));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(
        dialogs.asked[0].text.startsWith(QStringLiteral("L'historique n'a pas pu être lu : ")));
    EXPECT_EQ(files(), QStringList{QStringLiteral("old.csv")});
}

// The bytes counted for a connection follow it into both exports, the totals
// per plan and the report's volume lines; a record without one has none (empty,
// null, never 0), and a damaged volumes.don is told without stopping anything.
TEST(Export, VolumesOfCountedConnections) {
    // The three appended connections become records 5 to 7 after the report fixture's four. The
    // current period's rows are then records 2, 1, 5 and 6, with 7 deleted.
    TempDataDir dir;
    test::writeReportFixture(dir.path());
    {
        LogFile log(dir.path());
        ASSERT_EQ(log.append(test::connection(0, 10, 0, 6, 3, 2002, 1, 1),
                             TrafficVolume{3'000'000, 200'000})
                      .value(),
                  5);
        ASSERT_EQ(log.append(test::connection(0, 20, 0, 7, 3, 2002, 2, 2), TrafficVolume{1536, 512})
                      .value(),
                  6);
        ASSERT_EQ(
            log.append(test::connection(0, 5, 0, 8, 3, 2002, 1, 1), TrafficVolume{9, 9}).value(),
            7);
        // The times corrected: still the same connection. Deleted: gone with its volume.
        ASSERT_FALSE(log.rewrite(5, test::connection(0, 12, 0, 6, 3, 2002, 1, 1)));
        ASSERT_FALSE(log.markDeleted(7));
    }
    const ReportRequest current = request(dir.path());
    const Output csv = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(current, ExportFormat::Csv, o, e);
    });
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(csv.err, QString());
    QStringList volumes;
    // The first field and the last two are taken from each record; the size test skips the empty
    // piece after the final CR LF. A plain comma split works here because no name in this fixture
    // holds a comma.
    for (const QString& line : csv.out.split(QStringLiteral("\r\n")).mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() > 1) {
            volumes << f.first() + QLatin1Char(':') + f.mid(f.size() - 2).join(QLatin1Char('/'));
        }
    }
    EXPECT_EQ(volumes,
              QStringList({QStringLiteral("2:/"), QStringLiteral("1:/"),
                           QStringLiteral("5:3000000/200000"), QStringLiteral("6:1536/512")}));

    const Output json = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(current, ExportFormat::Json, o, e);
    });
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QStringList rows;
    for (const QJsonValue& v : root.value(QStringLiteral("connexions")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue in = o.value(QStringLiteral("octets_recus"));
        const QJsonValue out = o.value(QStringLiteral("octets_envoyes"));
        rows << QStringLiteral("%1:%2/%3")
                    .arg(o.value(QStringLiteral("numero")).toInt())
                    .arg(in.isNull() ? QStringLiteral("null") : QString::number(in.toInteger()))
                    .arg(out.isNull() ? QStringLiteral("null") : QString::number(out.toInteger()));
    }
    EXPECT_EQ(rows,
              QStringList({QStringLiteral("2:null/null"), QStringLiteral("1:null/null"),
                           QStringLiteral("5:3000000/200000"), QStringLiteral("6:1536/512")}));
    QStringList totals;
    for (const QJsonValue& v : root.value(QStringLiteral("totaux")).toArray()) {
        const QJsonObject o = v.toObject();
        totals << o.value(QStringLiteral("nom")).toString() + QLatin1Char('=') +
                      QString::number(o.value(QStringLiteral("octets_recus")).toInteger()) +
                      QLatin1Char('/') +
                      QString::number(o.value(QStringLiteral("octets_envoyes")).toInteger());
    }
    // Only one connection per plan has a volume, so each plan's total equals that connection's
    // bytes.
    EXPECT_EQ(totals, QStringList({QStringLiteral("Wanadoo=3000000/200000"),
                                   QStringLiteral("Club=1536/512")}));

    // The report: unchanged without the option, the plans' volumes after it with it.
    const Output usual =
        capture([&](QTextStream& o, QTextStream& e) { return reportMain(current, o, e); });
    ReportRequest withVolume = current;
    withVolume.volume = true;
    const Output volumeReport =
        capture([&](QTextStream& o, QTextStream& e) { return reportMain(withVolume, o, e); });
    // 3000000 / 1048576 is about 2.86, printed 2,9 Mo; 200000 / 1024 is about 195.3 Ko. Plain 1536
    // bytes show as 1,5 Ko, while 512 stays in octets. Each plan has two connections in the
    // period, and only one of them has a volume.
    EXPECT_EQ(volumeReport.out,
              usual.out + QString::fromUtf8("Wanadoo : Reçus : 2,9 Mo — Envoyés : 195,3 Ko "
                                            "(volume connu pour 1 connexion sur 2)\n"
                                            "Club : Reçus : 1,5 Ko — Envoyés : 512 octets "
                                            "(volume connu pour 1 connexion sur 2)\n"));

    // Damaged: everything is still written, without volumes, and the damage is told.
    QByteArray damaged = dir.read(VolumeFile::fileName());
    // Overwriting the first byte damages the volume file: both outputs go on without volumes and
    // report the damage. The last check shows the file is left exactly as damaged.
    damaged[0] = 'X';
    dir.write(VolumeFile::fileName(), damaged);
    const Output csvDamaged = capture([&](QTextStream& o, QTextStream& e) {
        return exportMain(current, ExportFormat::Csv, o, e);
    });
    EXPECT_EQ(csvDamaged.status, 0);
    EXPECT_TRUE(
        csvDamaged.err.startsWith(QStringLiteral("horodial --export : Le fichier des volumes")))
        << csvDamaged.err.toStdString();
    EXPECT_TRUE(csvDamaged.out.contains(QStringLiteral(",Forfait,,,,\r\n")));
    EXPECT_FALSE(csvDamaged.out.contains(QStringLiteral("3000000")));
    const Output reportDamaged =
        capture([&](QTextStream& o, QTextStream& e) { return reportMain(withVolume, o, e); });
    EXPECT_EQ(reportDamaged.out, usual.out + QStringLiteral("Wanadoo : volume inconnu\n"
                                                            "Club : volume inconnu\n"));
    EXPECT_EQ(dir.read(VolumeFile::fileName()), damaged);
}

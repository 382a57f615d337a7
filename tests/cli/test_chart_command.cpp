// --chart from the real program: the picture's size and contents, PNG and SVG,
// and its failures.
#include "ProgramProcess.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "platform/WidgetColours.h"
#include "shared/Colours.h"
#include "store/LogFile.h"
#include "store/PlanAllowances.h"
#include "store/PlanFiles.h"

#include <QDir>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

// Club, 20 h from the 1st, with 4 h on 3 March 2026 and 1 h on the 10th.
void writeFixture(const QString& folder) {
    // The value 1 is the number of the plan just created, which the --plan 1 option and the
    // allowance set for plan 1 in the tests below refer to.
    ASSERT_EQ(PlanFiles(folder).create(test::planInput(QStringLiteral("Club"), 1, 20)).value(), 1);
    LogFile log(folder);
    // Each append's ok() is asserted, so a log the fixture could not write stops here instead of
    // surfacing later as a wrong chart.
    ASSERT_TRUE(log.append(test::connection(4, 0, 0, 3, 3, 2026, 1, 1)).ok());
    ASSERT_TRUE(log.append(test::connection(1, 0, 0, 10, 3, 2026, 1, 1)).ok());
}

// Puts --chart first, so each test lists only the picture's path and its options. The returned run
// carries the exit status and the error output that the tests check.
test::ProgramRun runChart(const QStringList& args) {
    return test::runProgram(QStringLiteral(HORODIAL_BINARY),
                            QStringList{QStringLiteral("--chart")} + args);
}

// Lists every name in the folder, hidden ones included, without "." and "..". Comparing the list
// taken before a run with the one taken after shows whether the run created anything in the
// folder.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// Counts only the pixels whose colour equals `colour` exactly, visiting every pixel (200000
// comparisons for 500x400). Pixels of any other shade are not counted, so the tests ask for a
// lower bound rather than an exact count.
int pixelsOf(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The texts, fills, title and size of an SVG picture.
struct Svg {
    // Text of each text element, in document order, with runs of whitespace made single spaces.
    QStringList texts;
    // Fill colours of the elements other than svg, title and text, lower-cased.
    QSet<QString> fills;
    QString title;
    // Width and height taken from the root's viewBox; invalid when the viewBox does not have four
    // parts.
    QSize size;
    // The XML reader's message; empty when the whole picture parsed.
    QString error;
};

// Walks the XML once and stops only at start elements. For example, a viewBox of "0 0 640 480"
// splits into four parts, and the third and fourth give 640x480. Text elements are read with their
// child elements included, so the words of nested elements join the label. Because the branches
// are else-if, a fill set on svg, title or text elements is never recorded. Fills are lower-cased
// to match QColor::name(), which the tests compare against.
Svg readSvg(const QByteArray& bytes) {
    Svg svg;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box =
                a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
            svg.size = box.size() == 4 ? QSize(box.at(2).toInt(), box.at(3).toInt()) : QSize();
        } else if (xml.name() == QLatin1String("title")) {
            svg.title = xml.readElementText();
        } else if (xml.name() == QLatin1String("text")) {
            svg.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (a.hasAttribute(QLatin1String("fill"))) {
            svg.fills << a.value(QLatin1String("fill")).toString().toLower();
        }
    }
    // A malformed or truncated file sets an error that the tests assert is empty, and they print
    // its message when it is not.
    if (xml.hasError()) {
        svg.error = xml.errorString();
    }
    return svg;
}

} // namespace

// --date fixes today at 10 March 2026, so the current period and the day marker do not depend on
// the real date.
TEST(ChartCommand, PngAtTheSizeAskedOnlyReading) {
    TempDataDir dir;
    writeFixture(dir.path());
    TempDataDir out;
    const QStringList before = entries(dir.path());
    const auto run = runChart({out.file(QStringLiteral("club.png")), QStringLiteral("--data-dir"),
                               dir.path(), QStringLiteral("--date"), QStringLiteral("2026-03-10"),
                               QStringLiteral("--size"), QStringLiteral("500x400")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);
    EXPECT_EQ(entries(dir.path()), before); // no lock, no file made
    QImage image(out.file(QStringLiteral("club.png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(500, 400));
    // The day bars in the colour of 25 % used, the period bars in teal.
    EXPECT_GT(pixelsOf(image, fromBgr(coul(25))), 50);
    EXPECT_GT(pixelsOf(image, fromBgr(colour::kTeal)), 0);
}

// The .SVG extension is upper case: the picture's kind is still SVG, as the command-line test's
// /tmp/a.SVG also shows.
TEST(ChartCommand, SvgHoldsTheSeries) {
    TempDataDir dir;
    writeFixture(dir.path());
    TempDataDir out;
    const auto run = runChart({out.file(QStringLiteral("club.SVG")), QStringLiteral("--data-dir"),
                               dir.path(), QStringLiteral("--date"), QStringLiteral("2026-03-10"),
                               QStringLiteral("--plan"), QStringLiteral("1")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const Svg svg = readSvg(out.read(QStringLiteral("club.SVG")));
    ASSERT_TRUE(svg.error.isEmpty()) << qPrintable(svg.error);
    const QStringList& texts = svg.texts;
    const QSet<QString>& fills = svg.fills;
    const QString& title = svg.title;
    const QSize& size = svg.size;
    // No --size was given, so the default 640x480 is expected, read from the viewBox.
    EXPECT_EQ(size, QSize(640, 480));
    EXPECT_EQ(title, QStringLiteral("Horodial - Club"));
    // The period 01/03 to 31/03 follows from the plan starting on the 1st with today on 10/03. On
    // a failure, every text found is printed, joined by '|'.
    for (const QString& wanted :
         {QStringLiteral("Club : période du 01/03 au 31/03"), QStringLiteral("Temps du jour"),
          QStringLiteral("Cumul"), QStringLiteral("Rythme du forfait"),
          QStringLiteral("Aujourd'hui (10/03)"), QStringLiteral("Club : les 12 dernières périodes"),
          QStringLiteral("Temps de la période"), QStringLiteral("Forfait (20 h)")}) {
        EXPECT_TRUE(texts.contains(wanted)) << qPrintable(wanted) << "\n"
                                            << qPrintable(texts.join(QLatin1Char('|')));
    }
    // QColor::name() gives a lower-case #rrggbb, the same form readSvg keeps.
    EXPECT_TRUE(fills.contains(fromBgr(coul(25)).name()))
        << qPrintable(QStringList(fills.values()).join(QLatin1Char(' ')));
    EXPECT_TRUE(fills.contains(fromBgr(colour::kTeal).name()));
    // No volume kept and no data allowance: the time alone.
    EXPECT_FALSE(texts.contains(QStringLiteral("Volume du jour")));
}

// A plan with a data allowance and volumes kept: the volume's charts with the
// time's, its bars in the colour of the volume's share used.
TEST(ChartCommand, SvgHoldsTheVolumeSeries) {
    TempDataDir dir;
    writeFixture(dir.path());
    // Gives plan 1, under its name "Club", an allowance whose failed() must be false before the
    // volume series can appear.
    ASSERT_FALSE(PlanAllowances(dir.path()).set(1, QStringLiteral("Club"), 1000).failed());
    // 6 Go on the 9th: 60 % of the 10.
    ASSERT_TRUE(LogFile(dir.path())
                    .append(test::connection(0, 10, 0, 9, 3, 2026, 1, 1),
                            TrafficVolume{5000000000, 1000000000})
                    .ok());
    TempDataDir out;
    // No --plan here. The labels still name Club, the only plan in the folder.
    const auto run = runChart({out.file(QStringLiteral("club.svg")), QStringLiteral("--data-dir"),
                               dir.path(), QStringLiteral("--date"), QStringLiteral("2026-03-10")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const Svg svg = readSvg(out.read(QStringLiteral("club.svg")));
    ASSERT_TRUE(svg.error.isEmpty()) << qPrintable(svg.error);
    // "Temps du jour" among the volume labels shows that the time charts are drawn alongside the
    // volume charts, not replaced by them.
    for (const QString& wanted : {QStringLiteral("Club : volume, période du 01/03 au 31/03"),
                                  QStringLiteral("Volume du jour"), QStringLiteral("Volume cumulé"),
                                  QStringLiteral("Rythme du volume"),
                                  QStringLiteral("Club : volume, les 12 dernières périodes"),
                                  QStringLiteral("Temps du jour")}) {
        EXPECT_TRUE(svg.texts.contains(wanted)) << qPrintable(wanted) << "\n"
                                                << qPrintable(svg.texts.join(QLatin1Char('|')));
    }
    // Here the bars take the colour of the volume's 60 %, not the time's 25 %.
    EXPECT_TRUE(svg.fills.contains(fromBgr(coul(60)).name()))
        << qPrintable(QStringList(svg.fills.values()).join(QLatin1Char(' ')));
}

TEST(ChartCommand, FailuresInOneLine) {
    TempDataDir dir;
    writeFixture(dir.path());
    TempDataDir out;
    // An existing file with known bytes, to show afterwards that no failing run overwrote or
    // removed it.
    out.write(QStringLiteral("kept.png"), "before");
    struct Case {
        QStringList args;
        int status;
    };
    // Status 1 is a failure while writing the picture, into a folder that does not exist. Status 2
    // is an argument refused: a path with a trailing slash naming a file; a .jpg extension; a size
    // without a height; a size of 50x50; plan 7, which the folder does not hold; and --all or
    // --follow, which belong to other commands.
    const Case cases[] = {
        // A folder where the picture cannot be written; the file there is kept.
        {{dir.file(QStringLiteral("missing/x.png"))}, 1},
        {{out.path() + QStringLiteral("kept.png/")}, 2},
        {{dir.file(QStringLiteral("x.jpg"))}, 2},
        {{dir.file(QStringLiteral("x.png")), QStringLiteral("--size"), QStringLiteral("640")}, 2},
        {{dir.file(QStringLiteral("x.png")), QStringLiteral("--size"), QStringLiteral("50x50")}, 2},
        {{dir.file(QStringLiteral("x.png")), QStringLiteral("--plan"), QStringLiteral("7")}, 2},
        {{dir.file(QStringLiteral("x.png")), QStringLiteral("--all")}, 2},
        {{dir.file(QStringLiteral("x.png")), QStringLiteral("--follow")}, 2},
    };
    for (const Case& c : cases) {
        // --data-dir goes after each case's arguments, so every case runs against the fixture.
        const auto run = runChart(c.args + QStringList{QStringLiteral("--data-dir"), dir.path()});
        EXPECT_EQ(run.status, c.status) << qPrintable(c.args.join(QLatin1Char(' ')));
        // Each failure prints a message that starts with the command's prefix and is exactly one
        // line, ending in its only newline.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("horodial --chart : ")))
            << qPrintable(run.err);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << qPrintable(run.err);
    }
    // After all the cases, kept.png still holds "before", and x.png was never created, not even
    // for the cases refused for their size or plan.
    EXPECT_EQ(out.read(QStringLiteral("kept.png")), QByteArray("before"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x.png"))));
}

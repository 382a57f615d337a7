// The program's style gives the menu bar's extension button the toolkit's own
// picture, pixel for pixel, without loading an image plugin to read it.
#include "QtTestMain.h"
#include "platform/ProgramStyle.h"

#include <QFile>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

using namespace horodial;

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class TestProgramStyle : public QObject {
    Q_OBJECT

  private slots:
    void extensionButtonPictureAsTheToolkitsWithoutImagePlugins();
};

void TestProgramStyle::extensionButtonPictureAsTheToolkitsWithoutImagePlugins() {
    QVERIFY(!imagePluginLoaded());
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption leftToRight;
    leftToRight.direction = Qt::LeftToRight;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QList<QIcon> got = {
        ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight),
        ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)};
    QVERIFY(!imagePluginLoaded());

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    const QList<QIcon> want = {
        fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight),
        fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)};
    for (int i = 0; i < want.size(); ++i) {
        QVERIFY(!want[i].availableSizes().isEmpty());
        QCOMPARE(got[i].availableSizes(), want[i].availableSizes());
        for (const QSize size : want[i].availableSizes()) {
            QCOMPARE(got[i].pixmap(size).toImage(), want[i].pixmap(size).toImage());
        }
    }
    // The two directions differ, so that each was read from its own picture.
    const QSize size = want[0].availableSizes().constLast();
    QVERIFY(got[0].pixmap(size).toImage() != got[1].pixmap(size).toImage());

    // Any other picture is the style's own.
    QCOMPARE(ours.standardIcon(QStyle::SP_ArrowUp).availableSizes(),
             fusion->standardIcon(QStyle::SP_ArrowUp).availableSizes());
}

HORODIAL_QTEST_MAIN(TestProgramStyle)

#include "test_program_style.moc"

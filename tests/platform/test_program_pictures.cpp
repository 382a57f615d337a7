// The program's pictures: its icon is the program's PNG pixel for pixel, and
// its style gives the menu bar's extension button the toolkit's own picture;
// neither loads an image plugin; and with it Enter presses a button.
#include "QtTestMain.h"
#include "platform/ProgramIcon.h"
#include "platform/ProgramStyle.h"

#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

using namespace horodial;

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QImage premultiplied(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestProgramPictures : public QObject {
    Q_OBJECT

  private slots:
    void iconIsTheProgramsPicture();
    void extensionButtonPictureAsTheToolkits();
    void enterPressesTheFocusedButton();
};

// Outside dialogs too, Enter presses the push button that has the focus.
void TestProgramPictures::enterPressesTheFocusedButton() {
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Fermer"), &window);
    button->setStyle(&ours);
    button->ensurePolished(); // as showing it does
    QSignalSpy clicked(button, &QPushButton::clicked);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(button, key);
    }
    QCOMPARE(clicked.count(), 3);
}

void TestProgramPictures::iconIsTheProgramsPicture() {
    QVERIFY(!imagePluginLoaded());
    const QIcon icon = programIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
    const QImage got = premultiplied(icon.pixmap(128, 128));
    QVERIFY(!imagePluginLoaded());

    QImageReader reader(QStringLiteral(HORODIAL_SOURCE_DIR "/resources/horodial.png"),
                        QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage want = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!want.isNull());
    QCOMPARE(got, want);
}

void TestProgramPictures::extensionButtonPictureAsTheToolkits() {
    ProgramStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOption leftToRight;
    leftToRight.direction = Qt::LeftToRight;
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QList<QIcon> got = {
        ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight),
        ours.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)};
    QList<QList<QImage>> gotPictures;
    for (const QIcon& icon : got) {
        QVERIFY(!icon.isNull());
        QList<QImage> pictures;
        for (const QSize size : icon.availableSizes()) {
            pictures << premultiplied(icon.pixmap(size));
        }
        gotPictures << pictures;
    }
    QVERIFY(!imagePluginLoaded());

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    const QList<QIcon> want = {
        fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight),
        fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)};
    for (int i = 0; i < want.size(); ++i) {
        const QList<QSize> sizes = want[i].availableSizes();
        QVERIFY(!sizes.isEmpty());
        QCOMPARE(got[i].availableSizes(), sizes);
        QCOMPARE(gotPictures[i].size(), sizes.size());
        for (int k = 0; k < sizes.size(); ++k) {
            QCOMPARE(gotPictures[i][k], premultiplied(want[i].pixmap(sizes[k])));
        }
    }
    // The two directions differ, so that each was read from its own picture.
    QVERIFY(gotPictures[0].constLast() != gotPictures[1].constLast());

    // Any other picture is the style's own.
    QCOMPARE(ours.standardIcon(QStyle::SP_ArrowUp).availableSizes(),
             fusion->standardIcon(QStyle::SP_ArrowUp).availableSizes());
}

HORODIAL_QTEST_MAIN(TestProgramPictures)

#include "test_program_pictures.moc"

// The last-connection strip and the notice as widgets.
#include "QtTestMain.h"
#include "monitor/ConnectionStripFrame.h"
#include "monitor/NoticeFrame.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace horodial;

// Widget checks of the connection strip's picture choice, its fixed labels and volume fitting, and
// of the notice's texts and click signal.
class TestMonitorFrames : public QObject {
    Q_OBJECT

  private slots:
    // The strip shows the StripPictures entry that is shown and raised highest; with the default
    // pictures that is Image2.
    void stripShowsTheFrontMostShownPicture() {
        ConnectionStripFrame strip;
        strip.show();
        StripPictures pictures;
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image2"));
        // Connected: the two connected pictures in turn, whatever lies under them.
        pictures.hide(StripPictures::Image2);
        // Hiding Image2 and raising Image3 puts Image3 in view.
        pictures.raise(StripPictures::Image3);
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image3"));
        // Image1, shown and raised, takes over while Image3 stays visible under it, so the choice
        // follows stacking order and not visibility alone.
        pictures.show(StripPictures::Image1);
        pictures.raise(StripPictures::Image1);
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image1"));
        QVERIFY(strip.picture(StripPictures::Image3)->isVisible());
        pictures.hide(StripPictures::Image1);
        // Hiding the front picture falls back to the next shown one, Image3.
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image3"));
    }

    void stripFixedTexts() {
        ConnectionStripFrame strip;
        // The lookups below depend on these exact object names and fixed label texts.
        QCOMPARE(strip.objectName(), QStringLiteral("Frame6"));
        QCOMPARE(strip.heading(), QStringLiteral("Depuis :"));
        QCOMPARE(strip.findChild<QLabel*>(QStringLiteral("LabelDe"))->text(),
                 QStringLiteral("de :"));
        QCOMPARE(strip.findChild<QLabel*>(QStringLiteral("LabelA"))->text(), QStringLiteral("à :"));
    }

    // The volume takes the room left: whole on a wide strip, cut with an ellipsis
    // on the narrowest one, whose pictures stay in place and in view.
    void stripVolumeFitsWhatIsLeft() {
        const QString text = QStringLiteral("13,6 Mo / 819,8 Ko");
        const QString tip = QStringLiteral("Reçus : 13,6 Mo — Envoyés : 819,8 Ko");
        const auto volume = [](const ConnectionStripFrame& s) {
            return s.findChild<QLabel*>(QStringLiteral("LabelVolume"));
        };
        // At 380 the volume text has to be elided; at 466 it fits whole.
        for (const int width : {380, 466}) {
            ConnectionStripFrame strip;
            strip.setHeading(QStringLiteral("Dernière : "));
            strip.setDuration(QStringLiteral("00:00:10"));
            strip.setStart(QStringLiteral("12:03:56"));
            strip.setEnd(QStringLiteral(" En cours"));
            strip.setFixedWidth(width);
            strip.show();
            QVERIFY(QTest::qWaitForWindowExposed(&strip));
            // The picture frame's geometry is taken before the volume is set, to show that setting
            // it moves nothing.
            const QRect pictureBefore =
                strip.picture(StripPictures::Image2)->parentWidget()->geometry();
            strip.setVolume(text, tip);
            // Events are processed so the layout takes in the new text before any geometry is
            // read.
            QCoreApplication::processEvents();
            QCOMPARE(strip.volume(), text);
            QCOMPARE(volume(strip)->toolTip(), tip);
            const QRect picture = strip.picture(StripPictures::Image2)->parentWidget()->geometry();
            QCOMPARE(picture, pictureBefore);
            QVERIFY(strip.contentsRect().contains(picture));
            // The volume label must end left of the picture frame, never over it.
            QVERIFY(volume(strip)->geometry().right() < picture.left());
            if (width >= 466) {
                QCOMPARE(volume(strip)->text(), text);
            } else {
                QVERIFY2(volume(strip)->text() != text, qPrintable(volume(strip)->text()));
            }
            // An empty text and tip clear the label.
            strip.setVolume(QString(), QString());
            QCOMPARE(volume(strip)->text(), QString());
        }
    }

    void noticeClickAsksForTheStrip() {
        NoticeFrame notice;
        // Label72 carries the fixed heading; Label73 and Label79 take the duration and plan texts
        // as given.
        QCOMPARE(notice.objectName(), QStringLiteral("Frame12"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label72"))->text(),
                 QStringLiteral("Horodial vient d'enregistrer une connexion de :"));
        notice.setDuration(QStringLiteral("1h  5'30''"));
        notice.setPlan(QStringLiteral("Avec : Wanadoo"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label73"))->text(),
                 QStringLiteral("1h  5'30''"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label79"))->text(),
                 QStringLiteral("Avec : Wanadoo"));
        // The notice is shown before the click, and one left click must emit clicked exactly once.
        notice.show();
        QSignalSpy clicked(&notice, &NoticeFrame::clicked);
        QTest::mouseClick(&notice, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

HORODIAL_QTEST_MAIN(TestMonitorFrames)
#include "test_monitor_frames.moc"

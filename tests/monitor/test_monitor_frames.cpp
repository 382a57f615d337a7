// The last-connection strip and the notice as widgets.
#include "QtTestMain.h"
#include "monitor/ConnectionStripFrame.h"
#include "monitor/NoticeFrame.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace horodial;

class TestMonitorFrames : public QObject {
    Q_OBJECT

  private slots:
    void stripShowsTheFrontMostShownPicture() {
        ConnectionStripFrame strip;
        strip.show();
        StripPictures pictures;
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image2"));
        // Connected: the two connected pictures in turn, whatever lies under them.
        pictures.hide(StripPictures::Image2);
        pictures.raise(StripPictures::Image3);
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image3"));
        pictures.show(StripPictures::Image1);
        pictures.raise(StripPictures::Image1);
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image1"));
        QVERIFY(strip.picture(StripPictures::Image3)->isVisible());
        pictures.hide(StripPictures::Image1);
        strip.showPictures(pictures);
        QCOMPARE(strip.seenPicture()->objectName(), QStringLiteral("Image3"));
    }

    void stripFixedTexts() {
        ConnectionStripFrame strip;
        QCOMPARE(strip.objectName(), QStringLiteral("Frame6"));
        QCOMPARE(strip.heading(), QStringLiteral("Depuis :"));
        QCOMPARE(strip.findChild<QLabel*>(QStringLiteral("LabelDe"))->text(),
                 QStringLiteral("de :"));
        QCOMPARE(strip.findChild<QLabel*>(QStringLiteral("LabelA"))->text(), QStringLiteral("à :"));
    }

    void noticeClickAsksForTheStrip() {
        NoticeFrame notice;
        QCOMPARE(notice.objectName(), QStringLiteral("Frame12"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label72"))->text(),
                 QStringLiteral("Horodial vient d'enregistrer une connexion de :"));
        notice.setDuration(QStringLiteral("1h  5'30''"));
        notice.setPlan(QStringLiteral("Avec : Wanadoo"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label73"))->text(),
                 QStringLiteral("1h  5'30''"));
        QCOMPARE(notice.findChild<QLabel*>(QStringLiteral("Label79"))->text(),
                 QStringLiteral("Avec : Wanadoo"));
        notice.show();
        QSignalSpy clicked(&notice, &NoticeFrame::clicked);
        QTest::mouseClick(&notice, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

HORODIAL_QTEST_MAIN(TestMonitorFrames)
#include "test_monitor_frames.moc"

// The main window over a temporary data folder with fake platform services.
#include "EntryControls.h"
#include "FakeServices.h"
#include "GoldenTexts.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "app/Form1.h"
#include "app/TrayIntegration.h"
#include "assoc/AssocRules.h"
#include "assoc/AssociationFrame.h"
#include "assoc/BlockingFrame.h"
#include "desktop/Form3.h"
#include "desktop/Form5.h"
#include "history/DateRangeFrame.h"
#include "history/HistoryFrame.h"
#include "history/PlanLinesFrame.h"
#include "log/EntryFrame.h"
#include "log/TariffBarFrame.h"
#include "monitor/MainWindowMonitor.h"
#include "shared/VolumeText.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanAllowances.h"
#include "store/PlanFiles.h"

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace horodial;
using namespace horodial::test;

namespace {

// The data folder comes first: the services are built over it.
struct DataFolder {
    TempDataDir dir;
};

struct Harness : DataFolder, FakeServices {
    int planWindowOpened = 0;
    bool planWindowFromStartup = false;
    int quits = 0;
    TrayIntegration trayIntegration{tray};
    std::unique_ptr<Form1> form;

    Harness() { clock.set(QDate(2002, 3, 10), QTime(10, 0, 0)); }

    int addPlan(const QString& name, int tarif = 1, int heures = 20, bool active = true,
                int resetDay = 1) {
        return PlanFiles(dir.path())
            .create(planInput(name, tarif, heures, active, resetDay))
            .value();
    }

    void addConnection(int h, int m, int s, int day, int month, int year, int plan, int tarif) {
        QVERIFY(
            LogFile(dir.path()).append(connection(h, m, s, day, month, year, plan, tarif)).ok());
    }

    // A main window over the folder, its requests to the program counted.
    std::unique_ptr<Form1> make() {
        auto f = std::make_unique<Form1>(services, trayIntegration, dir.path());
        QObject::connect(f.get(), &Form1::planWindowRequested, [this](bool fromStartup) {
            ++planWindowOpened;
            planWindowFromStartup = fromStartup;
        });
        QObject::connect(f.get(), &Form1::quitRequested, [this] { ++quits; });
        return f;
    }
    // Plans without any association make the start-up ask whether to associate
    // now. The harness answers it as a user who declines, unless a test sets
    // another answer, and checks it was asked; the boxes a test looks at are the
    // ones after it.
    Dialogs::Answer startupAnswer = Dialogs::Answer::No;
    bool startupAsks() const {
        return PlanFiles(dir.path()).readCount().valueOr(0) > 0 &&
               AssocFile(dir.path()).readCount().valueOr(0) < 1;
    }
    Form1& load(Form1::Start start = Form1::Start::Fresh) {
        form = make();
        const bool asks = startupAsks();
        const qsizetype before = dialogs.asked.size();
        if (asks) {
            dialogs.answers.push_front(startupAnswer); // the first question of the load
        }
        form->load(start);
        if (asks) {
            [&] {
                QVERIFY(dialogs.asked.size() > before);
                QCOMPARE(dialogs.asked[before].title, golden::associationQuestionTitle);
                QCOMPARE(dialogs.asked[before].buttons, Dialogs::Buttons::YesNo);
            }();
            if (dialogs.asked.size() > before) {
                dialogs.asked.removeAt(before);
            }
        }
        return *form;
    }

    template <class T> T* find(const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) { return find<QAction>(name); }
    // The lines of a list (a list widget or a list view), and their item data.
    QAbstractItemModel* model(const char* list) { return find<QAbstractItemView>(list)->model(); }
    QStringList lines(const char* list) {
        QStringList out;
        QAbstractItemModel* m = model(list);
        for (int i = 0; i < m->rowCount(); ++i) {
            out << m->index(i, 0).data().toString();
        }
        return out;
    }
    QList<int> data(const char* list) {
        QList<int> out;
        QAbstractItemModel* m = model(list);
        for (int i = 0; i < m->rowCount(); ++i) {
            out << m->index(i, 0).data(Qt::UserRole).toInt();
        }
        return out;
    }
    QLabel* planLabel(int line) {
        return find<QLabel>(QStringLiteral("Label9_%1").arg(line).toLatin1().constData());
    }
};

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

  private slots:
    void firstRunOpensThePlanWindow() {
        Harness h;
        h.load();
        QCOMPARE(h.planWindowOpened, 1);
        QVERIFY(h.planWindowFromStartup);
        // The window closes for the plan window without a question.
        QVERIFY(h.form->close());
        QCOMPARE(h.tray.tip(), QStringLiteral("Horodial"));
        QVERIFY(h.tray.isShown());
        for (const char* f : {"fai.don", "fai2.don", "fai3.don", "assoc.don"}) {
            QVERIFY2(h.dir.exists(QString::fromLatin1(f)), f);
            QCOMPARE(h.dir.read(QString::fromLatin1(f)).size(), 0);
        }
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // A plan count the file cannot hold is told as damage, and the plan
    // window does not open over the plans as for a first start.
    void damagedPlanCountIsNoFirstRun() {
        for (const QByteArray& count : {QByteArray("\xFF\xFF", 2), QByteArray("\x05\x00", 2)}) {
            Harness h;
            h.addPlan(QStringLiteral("Alpha"));
            QByteArray fai = h.dir.read(QStringLiteral("fai.don"));
            h.dir.write(QStringLiteral("fai.don"), fai.replace(0, 2, count));
            h.dialogs.answers.push_back(Dialogs::Answer::No); // no association: asked at start
            h.load();
            QCOMPARE(h.planWindowOpened, 0);
            // Told first, by the load step; the panels that read the plans later tell it too.
            const QStringList texts = h.dialogs.texts();
            QVERIFY2(
                texts.first().startsWith(QStringLiteral("75 : ")) &&
                    texts.first().contains(QStringLiteral("est endommagé (nombre de forfaits")),
                qPrintable(texts.join(QLatin1Char('|'))));
            QCOMPARE(h.dir.read(QStringLiteral("fai.don")), fai);
        }
    }

    void startupListsLivePlansOnly() {
        Harness h;
        h.addPlan(QStringLiteral("Alpha"));
        h.addPlan(QStringLiteral("Beta"), 4, 0, false);
        h.addPlan(QStringLiteral("Gamma"), 1, 30, true, 15);
        h.addPlan(QStringLiteral("Delta"));
        PlanFiles plans(h.dir.path());
        QVERIFY(!plans.remove(1, false, {})); // deleted: in no list
        QVERIFY(!plans.writeDefault(4));      // the third listed plan
        Form1& f = h.load();

        auto* combo3 = h.find<QComboBox>("Combo3");
        QStringList items;
        for (int i = 0; i < combo3->count(); ++i) {
            items << combo3->itemText(i).trimmed();
        }
        QCOMPARE(items, (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"),
                                     QStringLiteral("Delta"), QString(), QStringLiteral("Tous")}));
        QCOMPARE(combo3->itemData(3).toInt(), 5); // the last listed plan plus 1
        QCOMPARE(combo3->itemData(4).toInt(), 0);
        QCOMPARE(f.history().label77(), 3);
        QCOMPARE(f.history().label76(), 3);

        // Two active plans (Gamma and Delta) on lines 0 and 1; the deleted one has none.
        QVERIFY(h.planLabel(0)->isVisibleTo(&f));
        QVERIFY(h.planLabel(0)->text().startsWith(QStringLiteral("Gamma")));
        QVERIFY(h.planLabel(1)->text().startsWith(QStringLiteral("Delta")));
        QVERIFY(!h.planLabel(2)->isVisibleTo(&f));
        QCOMPARE(h.find<QLabel>("Label69_0")->text(), QStringLiteral("15"));
        QVERIFY(h.find<QLabel>("Label74")->isVisibleTo(&f));
        QVERIFY(!h.find<QWidget>("Frame9")->isVisibleTo(&f));
        QCOMPARE(f.history().planFilter(), -1);
        QCOMPARE(f.history().dateMode(), 0);
        QCOMPARE(h.find<QComboBox>("Combo4")->currentText(), QStringLiteral("Mois actuel"));
        QCOMPARE(h.find<QLabel>("Label13")->text(), QString::fromUtf8("Dernière : "));
        QCOMPARE(f.todayLabels(),
                 (QStringList{QStringLiteral("10"), QStringLiteral("03"), QStringLiteral("2002")}));
        QCOMPARE(h.find<QLabel>("Label18")->text(), QStringLiteral(" Mars reste 21 jours sur 31"));
        // A fresh start ends hidden in the tray.
        QVERIFY(!f.isVisible());
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void deletedDefaultAndNoActivePlan() {
        Harness h;
        h.addPlan(QStringLiteral("Free"), 4, 0, false);
        h.addPlan(QStringLiteral("Other"), 2, 0, false);
        QVERIFY(!PlanFiles(h.dir.path()).remove(1, true, {1, 2, 3}));
        QVERIFY(!PlanFiles(h.dir.path()).writeDefault(1));
        Form1& f = h.load();
        QCOMPARE(f.history().label76(), 0);
        QVERIFY(!h.find<QLabel>("Label74")->isVisibleTo(&f));
        QVERIFY(h.find<QWidget>("Frame9")->isVisibleTo(&f));
        for (int i = 0; i < 6; ++i) {
            QVERIFY(!h.planLabel(i)->isVisibleTo(&f));
        }
    }

    // The placeholder shown without active plans leaves today's date readable.
    void placeholderBesideTheDate_data() {
        QTest::addColumn<int>("twips");
        QTest::newRow("640") << 7200;
        QTest::newRow("800") << 9000;
        QTest::newRow("1024") << 11520;
    }
    void placeholderBesideTheDate() {
        QFETCH(int, twips);
        Harness h;
        h.screen.height = twips;
        h.addPlan(QStringLiteral("Free"), 4, 0, false);
        Form1& f = h.load();
        auto* frame9 = h.find<QWidget>("Frame9");
        auto* date = h.find<QLabel>("Label75");
        QVERIFY(frame9->isVisibleTo(&f));
        QVERIFY(!date->text().isEmpty());
        QVERIFY2(!frame9->geometry().intersects(date->geometry()),
                 qPrintable(QStringLiteral("Frame9 %1,%2 %3x%4 over Label75 at %5,%6")
                                .arg(frame9->x())
                                .arg(frame9->y())
                                .arg(frame9->width())
                                .arg(frame9->height())
                                .arg(date->x())
                                .arg(date->y())));
    }

    void missingResetDayIsRepaired() {
        Harness h;
        h.addPlan(QStringLiteral("A"), 1, 20, true, 9);
        h.addPlan(QStringLiteral("B"), 1, 20, true, 9);
        h.dir.write(QStringLiteral("fai2.don"),
                    QByteArray(9, '\0') + hex("0000 0000 000000000000") + hex("0200 0900"));
        Form1& f = h.load();
        QCOMPARE(h.dir.read(QStringLiteral("fai2.don")).mid(9, 4), hex("0200 0100"));
        QCOMPARE(f.planLines().activePlans().resetDay(1), 1);
        QCOMPARE(h.find<QLabel>("Label69_0")->text(), QStringLiteral("1"));
    }

    void screenHeightsChooseTheLayout_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("resol");
        QTest::addColumn<bool>("sizeMenu");
        QTest::addColumn<QString>("heading");
        QTest::newRow("480 px") << 7200 << 640 << false << QStringLiteral("Label40");
        QTest::newRow("600 px") << 9000 << 800 << true << QStringLiteral("Label39");
        QTest::newRow("720 px") << 10800 << 800 << true << QStringLiteral("Label39");
        QTest::newRow("768 px") << 11520 << 1024 << true << QStringLiteral("Label70");
    }
    void screenHeightsChooseTheLayout() {
        QFETCH(int, twips);
        Harness h;
        h.screen.height = twips;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        QTEST(f.resol(), "resol");
        QTEST(h.find<QMenu>("tailcran")->menuAction()->isVisible(), "sizeMenu");
        QFETCH(QString, heading);
        for (const char* name : {"Label40", "Label39", "Label70"}) {
            QCOMPARE(h.find<QLabel>(name)->isVisibleTo(&f), heading == QLatin1String(name));
        }
        QCOMPARE(f.etatfen(), Qt::WindowStates(Qt::WindowMaximized));
        QVERIFY(h.action("grandi")->isChecked());
        if (twips == 7200) {
            QCOMPARE(LogFile(h.dir.path()).readTailecr().value(), 640);
        }
    }

    // On each screen class, and in "Plus petite", every control shown lies within
    // the window's area and over no other control, its text within it; the date
    // panel, once open, too (it may cover only the plan lines).
    void layoutsFitTheScreen_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<QSize>("canvas"); // the window's area under its menu, in pixels
        QTest::newRow("640") << 7200 << false << QSize(640, 442);
        QTest::newRow("800") << 9000 << false << QSize(800, 562);
        QTest::newRow("800, smaller") << 9000 << true << QSize(640, 442);
        QTest::newRow("1024") << 11520 << false << QSize(1024, 730);
        QTest::newRow("1024, smaller") << 11520 << true << QSize(800, 562);
    }
    void layoutsFitTheScreen() {
        QFETCH(int, twips);
        QFETCH(bool, smaller);
        QFETCH(QSize, canvas);
        Harness h;
        h.screen.height = twips;
        h.addPlan(QStringLiteral("Wanadoo"));
        h.addPlan(QStringLiteral("Club"), 1, 30, true, 8);
        h.addPlan(QStringLiteral("Tiscali"), 2, 0, false);
        h.addConnection(1, 20, 0, 2, 3, 2002, 1, 1);
        h.addConnection(0, 40, 0, 3, 3, 2002, 3, 2); // a cost: the widest history list
        Form1& f = h.load();
        if (smaller) {
            h.action("ptit")->trigger();
        }
        QWidget* area = f.centralWidget();
        const QRect bounds(QPoint(0, 0), canvas);
        // The bars and the day bar lie under their captions, as they should.
        auto underItsCaption = [](const QWidget* w) {
            const QString n = w->objectName();
            return n.startsWith(QLatin1String("Label16_")) ||
                   n.startsWith(QLatin1String("Label17_")) || n == QLatin1String("Label7") ||
                   n == QLatin1String("Text7");
        };
        QList<QWidget*> shown;
        for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(area) && !underItsCaption(w)) {
                shown << w;
            }
        }
        QVERIFY(shown.size() > 15);
        for (QWidget* w : shown) {
            QVERIFY2(bounds.contains(w->geometry()), qPrintable(w->objectName()));
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->objectName() + QLatin1String(": ") + label->text()));
            }
            for (QWidget* other : shown) {
                QVERIFY2(
                    w == other || !w->geometry().intersects(other->geometry()),
                    qPrintable(w->objectName() + QLatin1String(" over ") + other->objectName()));
            }
        }

        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        QWidget* panel = &f.dateRange();
        QVERIFY(bounds.contains(panel->geometry()));
        for (QWidget* inside : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (inside->isVisibleTo(panel)) {
                QVERIFY2(panel->rect().contains(inside->geometry()),
                         qPrintable(inside->objectName()));
            }
        }
        for (const char* name : {"List2", "List3", "Combo3", "Combo4", "Label68"}) {
            QVERIFY2(!panel->geometry().intersects(h.find<QWidget>(name)->geometry()), name);
        }
    }

    // Each panel opened from the menus (and the tips shown at a connection's
    // end), on each screen class and in "Plus petite": within the window's
    // area, its controls within it and their texts whole, nothing shown over
    // it, and no control it covers in part showing a sliver beside it. The
    // entry and blocking panels leave the plan lines whole.
    void everyPanelFitsTheScreen_data() { layoutsFitTheScreen_data(); }
    void everyPanelFitsTheScreen() {
        QFETCH(int, twips);
        QFETCH(bool, smaller);
        QFETCH(QSize, canvas);
        Harness h;
        h.screen.height = twips;
        h.addPlan(QStringLiteral("Wanadoo"));
        h.addPlan(QStringLiteral("Club"), 1, 30, true, 8);
        h.addConnection(1, 20, 0, 2, 3, 2002, 1, 1);
        h.dialup.entriesResult.names = {QStringLiteral("Wanadoo"), QStringLiteral("Club")};
        Form1& f = h.load();
        if (smaller) {
            h.action("ptit")->trigger();
        }
        f.show();
        QWidget* area = f.centralWidget();
        const QRect bounds(QPoint(0, 0), canvas);
        auto planLine = [](const QWidget* w) {
            static const QRegularExpression name(
                QStringLiteral("^(Label(9|16|17|69)_\\d|Label(74|75|18|7)|Frame9)$"));
            return name.match(w->objectName()).hasMatch();
        };
        enum class PlanLines { MayCover, LeaveWhole };
        auto fits = [&](const char* panelName, PlanLines planLines = PlanLines::MayCover) {
            QWidget* panel = h.find<QWidget>(panelName);
            QVERIFY2(panel && panel->isVisibleTo(area), panelName);
            QVERIFY2(bounds.contains(panel->geometry()), panelName);
            for (QWidget* inside : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!inside->isVisibleTo(panel)) {
                    continue;
                }
                const QString what =
                    QLatin1String(panelName) + QLatin1Char(' ') + inside->objectName();
                QVERIFY2(panel->rect().contains(inside->geometry()), qPrintable(what));
                if (auto* label = qobject_cast<QLabel*>(inside);
                    label && !label->text().isEmpty()) {
                    const bool whole =
                        label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                          : label->fontMetrics().horizontalAdvance(label->text()) <=
                                                label->width();
                    QVERIFY2(whole, qPrintable(what + QLatin1String(": ") + label->text()));
                }
                // Nothing of the window shown over the control: no control
                // stacked above the panel covers any of it.
                const QRect r(panel->mapTo(area, inside->pos()), inside->size());
                const QObjectList& stack = area->children();
                for (qsizetype i = stack.indexOf(panel) + 1; i < stack.size(); ++i) {
                    auto* above = qobject_cast<QWidget*>(stack.at(i));
                    if (above && above->isVisibleTo(area)) {
                        QVERIFY2(!above->geometry().intersects(r),
                                 qPrintable(what + QLatin1String(" under ") + above->objectName()));
                    }
                }
            }
            for (QWidget* other : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QVERIFY2(planLines == PlanLines::MayCover || other == panel ||
                             !other->isVisibleTo(area) || !planLine(other) ||
                             !other->geometry().intersects(panel->geometry()),
                         qPrintable(QLatin1String(panelName) + QLatin1String(" covers ") +
                                    other->objectName()));
                if (other == panel || !other->isVisibleTo(area) ||
                    !other->geometry().intersects(panel->geometry()) ||
                    panel->geometry().contains(other->geometry())) {
                    continue;
                }
                // A control the panel covers in part shows beside it as a line of
                // its own, never as a sliver (the edge of a caption, a list's last row).
                const QRect out =
                    QRegion(other->geometry()).subtracted(panel->geometry()).boundingRect();
                QVERIFY2(out.width() >= 12 && out.height() >= 12,
                         qPrintable(QLatin1String(panelName) +
                                    QLatin1String(" leaves a sliver of ") + other->objectName()));
                // A box the user chooses in is never shown cut.
                QVERIFY2(!qobject_cast<QComboBox*>(other),
                         qPrintable(QLatin1String(panelName) + QLatin1String(" cuts ") +
                                    other->objectName()));
            }
        };
        // Within the panel and its boxes, the controls shown lie apart, each
        // within its box, their captions whole.
        auto laidOut = [](QWidget* panel) {
            QList<QWidget*> boxes{panel};
            for (QGroupBox* box : panel->findChildren<QGroupBox*>()) {
                boxes << box;
            }
            for (QWidget* box : boxes) {
                QList<QWidget*> shown;
                for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w->isVisibleTo(panel)) {
                        shown << w;
                    }
                }
                for (QWidget* w : shown) {
                    QVERIFY2(box->rect().contains(w->geometry()), qPrintable(w->objectName()));
                    if (auto* b = qobject_cast<QPushButton*>(w)) {
                        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 6 <= b->width(),
                                 qPrintable(b->text()));
                    } else if (auto* c = qobject_cast<QAbstractButton*>(w)) {
                        QVERIFY2(c->sizeHint().width() <= c->width(), qPrintable(c->text()));
                    }
                    for (QWidget* other : shown) {
                        QVERIFY2(w == other || !w->geometry().intersects(other->geometry()),
                                 qPrintable(w->objectName() + QLatin1String(" over ") +
                                            other->objectName()));
                    }
                }
            }
        };
        h.action("saisie")->trigger();
        fits("Frame7", PlanLines::LeaveWhole);
        laidOut(&f.entry());
        // A record loaded and changed: "Enreg. Modif." and "Supprimer" shown.
        f.entry().loadRecord(1, 0);
        h.find<QCheckBox>("Check3")->click();
        QVERIFY(h.find<QWidget>("Command2")->isVisibleTo(&f.entry()));
        QVERIFY(h.find<QWidget>("Command14")->isVisibleTo(&f.entry()));
        fits("Frame7", PlanLines::LeaveWhole);
        laidOut(&f.entry());
        // Closed as the user closes it, unsaved change dropped: the filters come back.
        h.dialogs.queue(Dialogs::Answer::Yes);
        QTest::mouseClick(h.find<QPushButton>("Command10"), Qt::LeftButton);
        QVERIFY(h.find<QWidget>("Combo4")->isVisibleTo(area));

        h.action("assoc")->trigger();
        fits("Frame11");
        QTest::mouseClick(h.find<QPushButton>("Command15"), Qt::LeftButton);
        QVERIFY(!h.find<QWidget>("Frame11")->isVisible());

        h.action("blocdemande")->trigger();
        fits("Frame10", PlanLines::LeaveWhole);
        QTest::mouseClick(h.find<QPushButton>("Command20"), Qt::LeftButton);

        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        fits("Frame3");
        f.history().selectDateFilter(0);

        h.find<QWidget>("Frame5")->show();
        h.find<QWidget>("Frame5")->raise();
        fits("Frame5");
        h.find<QWidget>("Frame5")->hide();

        // The notice of a connection recorded by the monitor, at the entry
        // panel's place once the panel has closed.
        h.find<QWidget>("Frame12")->show();
        fits("Frame12", PlanLines::LeaveWhole);
    }

    // In the smaller layouts the entry panel is read down its left column,
    // down its right one, then along the buttons at its bottom: the tab key
    // goes the same way.
    void entryTabOrderFollowsTheColumns() {
        Harness h;
        h.screen.height = 7200;
        h.addPlan(QStringLiteral("Wanadoo"));
        Form1& f = h.load();
        f.show();
        h.action("saisie")->trigger();
        EntryFrame* panel = &f.entry();
        const int rightColumn = h.find<QWidget>("Combo5")->x();
        const int buttonRow = h.find<QWidget>("Command10")->y();
        QList<QWidget*> chain;
        QWidget* first = h.find<QWidget>("Text2_0");
        for (QWidget* w = first; chain.isEmpty() || w != first; w = w->nextInFocusChain()) {
            if (panel->isAncestorOf(w) && w->isVisibleTo(panel) &&
                (w->focusPolicy() & Qt::TabFocus)) {
                chain << w;
            }
        }
        // Where each control lies: its band (left column, right column, the
        // buttons' row), then its middle from the top, then from the left.
        auto place = [&](QWidget* w) {
            const QPoint p = w->mapTo(panel, QPoint(0, 0));
            const int band = p.y() >= buttonRow ? 2 : p.x() >= rightColumn ? 1 : 0;
            return std::tuple(band, p.y() + w->height() / 2, p.x());
        };
        QList<QWidget*> reading = chain;
        std::stable_sort(reading.begin(), reading.end(),
                         [&](QWidget* a, QWidget* b) { return place(a) < place(b); });
        auto names = [](const QList<QWidget*>& list) {
            QStringList n;
            for (QWidget* w : list) {
                n << w->objectName();
            }
            return n;
        };
        QVERIFY(chain.size() > 12);
        QCOMPARE(names(chain), names(reading));
    }

    void smallerAndNormalLayouts() {
        Harness h;
        h.screen.height = 9000; // an 800-class screen
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        const int runs = f.chartarRuns();
        h.action("grandi")->trigger(); // already checked: nothing happens
        QCOMPARE(f.chartarRuns(), runs);

        h.action("ptit")->trigger();
        QCOMPARE(h.dir.read(QStringLiteral("tarcom.don")).mid(14, 2), hex("8002"));
        QVERIFY(h.action("ptit")->isChecked());
        QVERIFY(!h.action("grandi")->isChecked());
        QCOMPARE(f.etatfen(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(f.size(), QSize(647, 507));
        QVERIFY(h.find<QLabel>("Label40")->isVisibleTo(&f));
        QCOMPARE(h.find<QAbstractItemView>("List2")->font().pointSize(), 10);
        QCOMPARE(f.chartarRuns(), runs + 1);
        h.action("ptit")->trigger(); // again: nothing changes
        QCOMPARE(f.chartarRuns(), runs + 1);

        // The next start comes back in the smaller layout.
        auto again = h.make();
        h.dialogs.queue(Dialogs::Answer::No); // still no association: declined again
        again->load();
        QVERIFY(again->findChild<QAction*>(QStringLiteral("ptit"))->isChecked());
        QCOMPARE(again->etatfen(), Qt::WindowStates(Qt::WindowNoState));

        h.action("grandi")->trigger();
        QCOMPARE(h.dir.read(QStringLiteral("tarcom.don")).mid(14, 2), hex("2003"));
        QVERIFY(h.find<QLabel>("Label39")->isVisibleTo(&f));
        QCOMPARE(f.etatfen(), Qt::WindowStates(Qt::WindowMaximized));
        QVERIFY(h.action("grandi")->isChecked());
    }

    // The start-up with plans: the question when nothing is associated, and what
    // each answer leaves (the panel's fill, the panel, the window).
    void startupAssociationQuestion_data() {
        QTest::addColumn<bool>("associated");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("panelShown");
        QTest::newRow("associations exist: no question")
            << true << int(Dialogs::Answer::Ok) << true << false;
        QTest::newRow("No: no fill, no check")
            << false << int(Dialogs::Answer::No) << false << false;
        QTest::newRow("Yes: the panel in front")
            << false << int(Dialogs::Answer::Yes) << true << true;
    }
    void startupAssociationQuestion() {
        QFETCH(bool, associated);
        QFETCH(int, answer);
        QFETCH(bool, filled);
        QFETCH(bool, panelShown);
        Harness h;
        const int plan = h.addPlan(QStringLiteral("Wanadoo"));
        h.dialup.entriesResult.names = {QStringLiteral("Orange"), QStringLiteral("Autre")};
        h.dialup.activeResult = {0, true, QStringLiteral("Orange")};
        if (associated) {
            QVERIFY(!AssocFile(h.dir.path()).append(QStringLiteral("Orange"), plan));
        }
        const QByteArray assocBefore = h.dir.read(QStringLiteral("assoc.don"));
        QCOMPARE(h.startupAsks(), !associated);
        h.startupAnswer = Dialogs::Answer(answer);
        Form1& f = h.load();
        QVERIFY(h.dialogs.asked.isEmpty()); // the harness took the start-up question
        AssociationFrame& panel = f.associations();
        QCOMPARE(panel.lstEntries->findText(QStringLiteral("Autre")) >= 0, filled);
        QCOMPARE(panel.panelShown(), panelShown);
        // A fresh start stays in the tray unless the panel was asked for.
        QCOMPARE(f.isVisible(), panelShown);
        QCOMPARE(h.dir.read(QStringLiteral("assoc.don")), assocBefore);
        // The check ran only when the associations were not declined (no connection
        // is up, so it leaves the plan alone), and the blocking item shows while
        // nothing is associated.
        QCOMPARE(h.action("blocdemande")->isVisible(), !associated);
        QCOMPARE(h.action("blocdemande")->text(), QStringLiteral("Bloquer la &demande"));
    }

    void historyFiltersAndOrder() {
        Harness h;
        h.addPlan(QStringLiteral("Forfait20"));
        h.addPlan(QStringLiteral("Normal"), 2, 0, false);
        h.addConnection(1, 0, 20, 2, 3, 2002, 1, 1);
        h.addConnection(0, 30, 40, 3, 3, 2002, 1, 2);
        h.addConnection(1, 5, 30, 20, 2, 2002, 2, 2);
        h.clock.set(QDate(2002, 3, 10), QTime(9, 0));
        Form1& f = h.load();

        // The current period: March for both plans (reset day 1).
        QCOMPARE(h.lines("List2").size(), 2);
        QCOMPARE(h.find<QLabel>("Label68")->text(), QStringLiteral("2 connexions"));
        QCOMPARE(h.data("List2"), (QList<int>{1, 2}));

        // All dates: three connections over two months, one separator.
        auto* combo4 = h.find<QComboBox>("Combo4");
        combo4->setCurrentIndex(2);
        f.history().Combo4_Click();
        QCOMPARE(h.lines("List2").size(), 4);
        QCOMPARE(h.data("List2"), (QList<int>{3, 0, 1, 2}));
        QCOMPARE(h.find<QLabel>("Label68")->text(), QStringLiteral("3 connexions"));
        QVERIFY(h.lines("List2").at(0).contains(QStringLiteral("1,48")));

        // Newest first, item data kept, stored at byte 10.
        h.action("affiinv")->trigger();
        QCOMPARE(h.data("List2"), (QList<int>{2, 1, 0, 3}));
        QVERIFY(h.action("affiinv")->isChecked());
        QCOMPARE(LogFile(h.dir.path()).readOrdre().value(), 1);
        h.action("affiinv")->trigger();
        QCOMPARE(h.data("List2"), (QList<int>{3, 0, 1, 2}));
        QCOMPARE(LogFile(h.dir.path()).readOrdre().value(), 0);

        // A plan filter replaces the plan lines by the time outside the plan's hours.
        auto* combo3 = h.find<QComboBox>("Combo3");
        combo3->setCurrentIndex(0);
        f.history().Combo3_Click();
        QCOMPARE(f.history().planFilter(), 0);
        QCOMPARE(h.lines("List2").size(), 2);
        QVERIFY(h.lines("List3").filter(QStringLiteral("Hors Forfait : ")).size() == 1);
        combo3->setCurrentIndex(combo3->count() - 1);
        f.history().Combo3_Click();
        QCOMPARE(f.history().planFilter(), -1);
        QVERIFY(h.lines("List3").filter(QStringLiteral("Hors Forfait : ")).isEmpty());
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // "Exporter…" writes what the history shows, with the window's filters.
    void exportingWhatTheWindowShows() {
        Harness h;
        const int club = h.addPlan(QStringLiteral("Club, \"Net\""), 2, 0, false);
        h.addPlan(QStringLiteral("Forfait20"));
        h.addConnection(1, 5, 30, 5, 3, 2002, club, 2);
        h.addConnection(2, 0, 0, 6, 3, 2002, 2, 1);
        h.addConnection(0, 30, 0, 20, 2, 2002, club, 2);
        Form1& f = h.load();
        const QList<QAction*> fichier = h.find<QMenu>("fichier")->actions();
        QCOMPARE(h.action("exporter")->text(), QStringLiteral("&Exporter…"));
        QCOMPARE(fichier.indexOf(h.action("exporter")), fichier.indexOf(h.action("saisie")) + 1);

        // All dates of the first plan: its two connections, oldest first.
        auto* combo4 = h.find<QComboBox>("Combo4");
        combo4->setCurrentIndex(2);
        f.history().Combo4_Click();
        auto* combo3 = h.find<QComboBox>("Combo3");
        combo3->setCurrentIndex(0);
        f.history().Combo3_Click();
        QCOMPARE(h.lines("List2").size(), 3); // a separator between the months

        TempDataDir target;
        const QString path = target.file(QStringLiteral("historique.csv"));
        h.dialogs.queueSave(Dialogs::SaveAnswer{path, QStringLiteral("CSV (*.csv)")});
        h.action("exporter")->trigger();
        QVERIFY(h.dialogs.asked.isEmpty());
        QCOMPARE(QString::fromUtf8(target.read(QStringLiteral("historique.csv"))),
                 QStringLiteral("numero,date,secondes,duree,forfait,nom_forfait,tarif,nom_tarif,"
                                "euros,francs,octets_recus,octets_envoyes\r\n"
                                "3,2002-02-20,1800,0:30:00,1,\"Club, \"\"Net\"\"\",2,Normal,0.73,"
                                "4.76,,\r\n"
                                "1,2002-03-05,3930,1:05:30,1,\"Club, \"\"Net\"\"\",2,Normal,1.48,"
                                "9.73,,\r\n"));

        // Cancelled: nothing more is written.
        h.dialogs.queueSave(std::nullopt);
        h.action("exporter")->trigger();
        QCOMPARE(h.dialogs.saveAsked.size(), 2);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("historique.csv")});
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void chosenRangeRebuildsOnlyOnLaunch() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        h.addConnection(0, 10, 0, 5, 1, 2002, 1, 1);
        h.addConnection(0, 20, 0, 5, 3, 2002, 1, 1);
        Form1& f = h.load();
        const int runs = f.chartarRuns();
        auto* combo4 = h.find<QComboBox>("Combo4");
        combo4->setCurrentIndex(1);
        f.history().Combo4_Click();
        QCOMPARE(f.chartarRuns(), runs);
        DateRangeFrame* frame = &f.dateRange();
        QVERIFY(frame->isVisibleTo(&f));
        // Proposed: 1 March 2002 to 31 May 2002.
        QCOMPARE(frame->Text3->text(), QStringLiteral("1"));
        QCOMPARE(frame->Text5->text(), QStringLiteral("31"));
        QCOMPARE(frame->Combo1->currentIndex(), 2);
        QCOMPARE(frame->Combo2->currentIndex(), 4);
        frame->Combo1_Click(0); // January to March
        frame->Command5->click();
        QCOMPARE(f.chartarRuns(), runs + 1);
        QCOMPARE(h.data("List2"), (QList<int>{1, 0, 2}));

        frame->Command6->click(); // back to the current period, panel hidden
        QCOMPARE(combo4->currentIndex(), 0);
        QVERIFY(!frame->isVisibleTo(&f));
        QCOMPARE(h.data("List2"), (QList<int>{2}));
    }

    // The panels lie in their places: on screen the date panel under the tips,
    // the bar and the entry panel over them and under the association panel;
    // in the tab order between the history and the last-connection strip.
    void panelsTakeTheirPlaces() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        f.show();
        QVERIFY(!f.blocking().isVisibleTo(&f));
        auto* frame = f.findChild<DateRangeFrame*>();
        QVERIFY(frame && !frame->isVisibleTo(&f));
        QCOMPARE(&f.dateRange(), frame);
        QVERIFY(!f.tariffBar().isVisibleTo(&f));
        QVERIFY(!f.entry().isVisibleTo(&f));
        QCOMPARE(f.findChildren<EntryFrame*>().size(), 1);

        // On screen: the date panel under the tips, the bar and the entry panel
        // over them and under the association panel.
        QStringList stacking;
        for (QObject* o : f.centralWidget()->children()) {
            stacking << o->objectName();
        }
        const qsizetype tips = stacking.indexOf(QStringLiteral("Frame5"));
        QCOMPARE(stacking.mid(tips - 1, 7),
                 (QStringList{QStringLiteral("Frame3"), QStringLiteral("Frame5"),
                              QStringLiteral("Frame8"), QStringLiteral("Frame7"),
                              QStringLiteral("Frame11"), QStringLiteral("Frame10"),
                              QStringLiteral("Frame6")}));

        // The range filter shows the panel already made.
        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        QVERIFY(frame->isVisible());
        QCOMPARE(f.findChildren<DateRangeFrame*>().size(), 1);

        // The focus moves from the history's controls through the date panel's,
        // the bar's button, the entry panel's, then the association panel's.
        auto focusable = [](QWidget* w, bool forward) {
            do {
                w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            } while (w->focusPolicy() == Qt::NoFocus);
            return w;
        };
        QWidget* w = focusable(frame->Text3, false);
        QStringList seen;
        QStringList expected;
        for (const char* name :
             {"List3", "Text3", "Combo1", "Combo6", "Text5", "Combo2", "Combo7", "Option2_0",
              "Option2_1", "Option2_2", "Check1", "Command5", "Command6", "Command12"}) {
            expected << QLatin1String(name);
            seen << w->objectName();
            w = focusable(w, true);
        }
        QCOMPARE(seen, expected);
        // All of the entry panel's controls, then the association panel's, then
        // the blocking panel's, each one after the other.
        for (QWidget* panel :
             std::initializer_list<QWidget*>{&f.entry(), &f.associations(), &f.blocking()}) {
            qsizetype controls = 0;
            for (QWidget* child : panel->findChildren<QWidget*>()) {
                // A list's pop-up is a window of its own, outside the window's tab order.
                controls += child->focusPolicy() != Qt::NoFocus && child->window() == &f ? 1 : 0;
            }
            QVERIFY(controls > 1);
            for (qsizetype i = 0; i < controls; ++i) {
                QVERIFY2(panel->isAncestorOf(w), qPrintable(w->objectName()));
                w = focusable(w, true);
            }
        }
        QVERIFY2(!f.blocking().isAncestorOf(w), qPrintable(w->objectName()));
    }

    void datePanelHidesThePlanLinesUnderIt() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        f.show();
        f.setWindowState(Qt::WindowNoState);
        f.resize(1100, 800); // the whole 1024 layout
        QWidget* frame = &f.dateRange();
        const QRect bar = h.find<QLabel>("Label16_0")->geometry();
        QVERIFY(frame->geometry().contains(bar.center()));
        // Pixels of the green bar in the part of it the panel covers once open.
        auto greenAt = [&] {
            const QImage shown = f.centralWidget()->grab().toImage();
            const QRect over = frame->geometry().intersected(bar);
            int green = 0;
            for (int y = over.top(); y <= over.bottom(); ++y) {
                for (int x = over.left(); x <= over.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    green += c.green() > 150 && c.red() < 80 && c.blue() < 80 ? 1 : 0;
                }
            }
            return green;
        };
        QVERIFY(greenAt() > 100);
        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        QVERIFY(frame->isVisible());
        QCOMPARE(greenAt(), 0);
    }

    void onlyKeysTypedInADayBoxCheckTheRange() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        f.show();
        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        DateRangeFrame* frame = &f.dateRange();
        frame->Check1_Click(true); // both days in March
        auto retype = [](QLineEdit* box, const QString& text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        retype(frame->Text5, QStringLiteral("5"));
        QVERIFY(h.dialogs.asked.isEmpty());
        retype(frame->Text3, QStringLiteral("9")); // the 9th after the 5th
        const QString invalid = QStringLiteral(
            "Date non valide. La date de départ ne peut être supérieur à celle de fin.");
        QCOMPARE(h.dialogs.texts(), QStringList{invalid});
        // The Enter that closes the box goes down in the box and comes up in the day box.
        QTest::keyRelease(frame->Text3, Qt::Key_Return);
        QCOMPARE(h.dialogs.texts(), QStringList{invalid});
    }

    // The keyboard alone: Enter or Space on a history line opens it in the
    // entry panel as a click does; Escape closes the entry and date panels as
    // their "Fermer" does.
    void keyboardReachesThePanels() {
        Harness h;
        h.addPlan(QStringLiteral("Wanadoo"));
        h.addConnection(1, 20, 0, 2, 3, 2002, 1, 1);
        Form1& f = h.load();
        f.show();
        QApplication::setActiveWindow(&f);
        auto* list = h.find<QListView>("List2");
        auto* entry = h.find<EntryFrame>("Frame7");
        const QStringList lines = h.lines("List2");
        const int row = static_cast<int>(
            lines.indexOf(*std::find_if(lines.begin(), lines.end(), [](const QString& l) {
                return l.contains(QLatin1String("Wanadoo"));
            })));
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            list->setFocus();
            list->setCurrentIndex(list->model()->index(row, 0));
            QTest::keyClick(list, key);
            QVERIFY(entry->isVisible());
            QCOMPARE(ui(*entry).Text1[1]->text(), QStringLiteral("20"));
            QTest::keyClick(ui(*entry).Text1[1], Qt::Key_Escape);
            QVERIFY(!entry->isVisible());
        }

        h.find<QComboBox>("Combo4")->setCurrentIndex(1);
        f.history().Combo4_Click();
        QWidget* range = &f.dateRange();
        QVERIFY(range->isVisible());
        h.find<QLineEdit>("Text3")->setFocus();
        QTest::keyClick(h.find<QLineEdit>("Text3"), Qt::Key_Escape);
        QVERIFY(!range->isVisible());
    }

    void trayClicksAndMenu() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        QVERIFY(!f.isVisible());
        // The tray's menu is the program's, not the window's.
        QMenu* menu = h.trayIntegration.menu();
        auto* restore = menu->findChild<QAction*>(QStringLiteral("mnurestor"));
        auto* reduce = menu->findChild<QAction*>(QStringLiteral("mnured"));
        QVERIFY(!reduce->isVisible());

        // The notification area was given the menu, and opens it itself on the
        // right button: the program pops nothing of its own.
        QCOMPARE(h.tray.menu, menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnusystray"));
        h.tray.click(517);
        QVERIFY(!menu->isVisible());
        QVERIFY(!f.isVisible());

        h.tray.click(515); // brings to the front only: a hidden window stays hidden
        QVERIFY(!f.isVisible());
        h.tray.click(600);
        QVERIFY(!f.isVisible());

        h.tray.click(513);
        QVERIFY(f.isVisible());
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        QVERIFY(reduce->isVisible());
        QVERIFY(!restore->isVisible());

        reduce->trigger(); // minimised goes to the tray
        QVERIFY(!f.isVisible());
        QVERIFY(restore->isVisible());
        QVERIFY(!reduce->isVisible());

        restore->trigger();
        QVERIFY(f.isVisible());
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        // The menu follows what is in view, whichever way the window came back.
        QVERIFY(reduce->isVisible());
        QVERIFY(!restore->isVisible());
        f.hide();
        QVERIFY(restore->isVisible());
        QVERIFY(!reduce->isVisible());

        // In "Plus petite" (a normal window, not maximised) the same.
        restore->trigger();
        h.action("ptit")->trigger();
        QVERIFY(!(f.windowState() & Qt::WindowMaximized));
        reduce->trigger();
        QVERIFY(!f.isVisible());
        QVERIFY(restore->isVisible());
        restore->trigger();
        QVERIFY(f.isVisible());
        QVERIFY(reduce->isVisible());
        QVERIFY(!restore->isVisible());
    }

    void closingPaths() {
        // Close box with a connection up: the connection question, then the
        // confirmation; No to the confirmation sends the window to the tray.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            f.show();
            h.dialup.connected = true;
            h.dialogs.queue(Dialogs::Answer::Yes);
            h.dialogs.queue(Dialogs::Answer::No);
            QVERIFY(!f.close());
            QCOMPARE(h.dialogs.asked.size(), 2);
            QVERIFY(h.dialogs.asked[0].text.contains(QStringLiteral("automatiquement")));
            QCOMPARE(h.dialogs.asked[0].title, QStringLiteral("Connexion non enregistrée"));
            QCOMPARE(h.dialogs.asked[1].text,
                     QString::fromUtf8("Confirmer la fermeture de Horodial ? \r(vos connexions ne "
                                       "seront plus prises en compte pour cette session)."));
            QCOMPARE(h.dialogs.asked[1].title, QStringLiteral("Confirmation fermeture"));
            QVERIFY(!f.isVisible());
            QCOMPARE(h.quits, 0);
            QVERIFY(h.tray.isShown());
        }
        // Unrecorded connection, answered No: the close is cancelled.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            f.state().nonenreg = 1;
            h.dialogs.queue(Dialogs::Answer::No);
            QVERIFY(!f.close());
            QCOMPARE(h.dialogs.texts(),
                     QStringList{QString::fromUtf8("Vous n'avez pas enregistré votre dernière "
                                                   "connexion. Quitter quand même?")});
        }
        // "Quitter" with nothing pending ends at once, tray icon removed.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            f.qui_Click();
            QCOMPARE(h.quits, 1);
            QVERIFY(h.dialogs.asked.isEmpty());
            QVERIFY(!h.tray.isShown());
        }
        // Tray "Quitter Horodial" with a connection up: the question without
        // "automatiquement", then the confirmation.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            h.dialup.connected = true;
            h.dialogs.queue(Dialogs::Answer::Yes);
            h.dialogs.queue(Dialogs::Answer::Yes);
            f.mnuquit_Click();
            QCOMPARE(h.dialogs.asked.size(), 2);
            QCOMPARE(h.dialogs.asked[0].text,
                     QString::fromUtf8("Attention connexion en cours. Si vous quittez maintenant, "
                                       "elle ne pourra être prise en compte. Quitter quand même?"));
            QCOMPARE(h.quits, 1);
            QVERIFY(!h.tray.isShown());
        }
        // The session ending with a connection up: the connection question is
        // still asked; after Yes the program closes without the confirmation.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            f.show();
            h.dialup.connected = true;
            h.dialogs.queue(Dialogs::Answer::Yes);
            f.sessionEnding();
            QVERIFY(f.close());
            QCOMPARE(h.dialogs.asked.size(), 1);
            QCOMPARE(h.quits, 1);
            QVERIFY(!h.tray.isShown());
        }
        // Closing to open the plan window asks nothing.
        {
            Harness h;
            h.addPlan(QStringLiteral("A"));
            Form1& f = h.load();
            f.show();
            QVERIFY(f.closeForPlanWindow());
            QVERIFY(h.dialogs.asked.isEmpty());
            QCOMPARE(h.quits, 0);
        }
    }

    void planMenuOpensThePlanWindow() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        auto* nvfai = h.action("nvfai");
        QCOMPARE(nvfai->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(h.action("qui")->shortcut(), QKeySequence(Qt::Key_F4));
        nvfai->trigger();
        QCOMPARE(h.planWindowOpened, 1);
        QVERIFY(!h.planWindowFromStartup);
        Q_UNUSED(f);
    }

    // Alt and a title's letter open its menu, a letter chooses an item of the open
    // menu; every title and item has its own letter, and a disabled menu opens not.
    void menusOpenFromTheKeyboard() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        h.dialup.entriesResult.names = {QStringLiteral("Orange")};
        Form1& f = h.load();
        auto letters = [](const QList<QAction*>& actions) {
            QStringList out;
            for (const QAction* a : actions) {
                if (!a->isSeparator()) {
                    out << QKeySequence::mnemonic(a->text()).toString();
                }
            }
            return out;
        };
        auto* fichier = h.find<QMenu>("fichier");
        auto* options = h.find<QMenu>("options");
        for (const QList<QAction*>& menu :
             {f.menuBar()->actions(), fichier->actions(), options->actions(),
              h.find<QMenu>("tailcran")->actions()}) {
            const QStringList keys = letters(menu);
            QVERIFY2(!keys.contains(QString()), qPrintable(keys.join(QLatin1Char(','))));
            QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        }

        f.showNormal();
        const auto activate = [&f] {
            QApplication::setActiveWindow(&f);
            QVERIFY(QTest::qWaitForWindowActive(&f));
        };
        activate();
        QTest::keyClick(&f, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(options->isVisible());
        QTest::keyClick(options, Qt::Key_A);
        QTRY_VERIFY(h.find<QWidget>("Frame11")->isVisible());
        QVERIFY(!options->isVisible());
        // The association panel disables "Fichier" and "Options": their letters too.
        QVERIFY(!fichier->menuAction()->isEnabled());
        activate(); // the offscreen platform leaves the closed menu active
        QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
        QTest::qWait(50);
        QVERIFY(!fichier->isVisible());
        QTest::keyClick(f.menuBar(), Qt::Key_Escape);
        QTest::mouseClick(h.find<QPushButton>("Command15"), Qt::LeftButton);
        QVERIFY(fichier->menuAction()->isEnabled());
        activate();
        QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(fichier->isVisible());
        fichier->close();
    }

    void desktopMenusOpenTheirWindows() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        // "Lancement Auto" just before "Quitter"; "A propos de Horodial" last of "Options".
        const QList<QAction*> fichier = h.find<QMenu>("fichier")->actions();
        QCOMPARE(h.action("lancoto")->text(), QStringLiteral("&Lancement Auto"));
        QCOMPARE(fichier.indexOf(h.action("lancoto")) + 1, fichier.indexOf(h.action("qui")));
        QCOMPARE(h.action("conec")->text(), QStringLiteral("A &propos de Horodial"));
        QCOMPARE(h.find<QMenu>("options")->actions().last(), h.action("conec"));

        // The windows of that name open on screen.
        auto windows = [](const char* name) {
            QList<QWidget*> found;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String(name) && w->isVisible()) {
                    found << w;
                }
            }
            return found;
        };

        // The automatic launch: one window however often the menu is used; "Oui"
        // registers this program over this data folder.
        h.action("lancoto")->trigger();
        h.action("lancoto")->trigger();
        QCOMPARE(windows("Form3").size(), 1);
        auto* form3 = qobject_cast<Form3*>(windows("Form3").first());
        QVERIFY(form3->Label1->text().startsWith(QStringLiteral("Voulez vous activer")));
        QTest::mouseClick(form3->Command1, Qt::LeftButton);
        QCOMPARE(h.autostart.commands,
                 (QList<QStringList>{{QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--data-dir"), h.dir.path()}}));
        QVERIFY(h.autostart.marker);
        QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral(
                                        "Programme Horodial ajouté au démarrage de la session")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(windows("Form3").isEmpty());

        // The About window, at the place of the screen class, over a disabled main window.
        h.action("conec")->trigger();
        QCOMPARE(windows("Form5").size(), 1);
        auto* about = qobject_cast<Form5*>(windows("Form5").first());
        QCOMPARE(about->pos(), QPoint(5310 / 15, 3000 / 15));
        QVERIFY(!f.isEnabled());
        QTest::mouseClick(about->Command1, Qt::LeftButton);
        QVERIFY(f.isEnabled());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(windows("Form5").isEmpty());
    }

    void startupDateComesFromTheDateItself() {
        Harness h;
        h.clock.set(QDate(2002, 3, 5), QTime(8, 0));
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        QCOMPARE(f.todayLabels(),
                 (QStringList{QStringLiteral("05"), QStringLiteral("03"), QStringLiteral("2002")}));
    }

    void reloadShowsTheWindow() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load(Form1::Start::BackFromPlans);
        QVERIFY(f.isVisible());
    }

    // The bars are measured against the plan label less a margin; a used-up or
    // exceeded plan fills the whole label.
    void planBarsShowTheTimeLeft_data() {
        QTest::addColumn<int>("usedHours");
        QTest::addColumn<int>("barPixels");
        QTest::newRow("12 h of 20") << 12 << (5535 - 45) * 8 / 20 / 15; // 2196 twips
        QTest::newRow("used up") << 20 << 5535 / 15;
        QTest::newRow("beyond") << 25 << 5535 / 15;
    }
    void planBarsShowTheTimeLeft() {
        QFETCH(int, usedHours);
        Harness h;
        h.addPlan(QStringLiteral("Club"));
        h.addConnection(usedHours, 0, 0, 2, 3, 2002, 1, 1);
        h.load();
        QCOMPARE(h.planLabel(0)->width(), 5535 / 15);
        QTEST(h.find<QLabel>("Label16_0")->width(), "barPixels");
    }

    // Each plan line's tooltip tells its daily allowance and run-out date; it
    // follows the rebuilds of the current period and each minute of the live
    // debit, and stays, like the caption, through a rebuild of other dates.
    void planLineTooltipsTellThePacing() {
        Harness h;
        h.addPlan(QStringLiteral("Club"));
        h.addPlan(QStringLiteral("Free"), 1, 10);
        h.addConnection(8, 0, 0, 2, 3, 2002, 1, 1);
        h.addConnection(10, 0, 0, 3, 3, 2002, 2, 1);
        Form1& f = h.load(); // 10 March 2002: 22 days left, 10 gone
        const QString club =
            QString::fromUtf8("Club : 0h32' par jour jusqu'au 31/03, épuisé le 25/03 à ce rythme");
        QCOMPARE(h.planLabel(0)->toolTip(), club);
        QCOMPARE(h.planLabel(1)->toolTip(),
                 QString::fromUtf8("Free : épuisé jusqu'à la remise à zéro du 01/04"));
        QCOMPARE(h.planLabel(2)->toolTip(), QString());

        // An hour of a running connection on the first line, debited at its minute.
        f.state().forcours = 1;
        f.findChild<MainWindowMonitor*>(QStringLiteral("monitor"))
            ->debifor(QStringLiteral("00"), QStringLiteral("01"), 0);
        QCOMPARE(
            h.planLabel(0)->toolTip(),
            QString::fromUtf8("Club : 0h30' par jour jusqu'au 31/03, épuisé le 23/03 à ce rythme"));
        QCOMPARE(f.planLines().pacing().at(0).usedTodaySeconds, 3600);

        // Recorded: the next rebuild of other dates leaves the tooltip, the one of
        // the current period counts the connection from the log.
        h.addConnection(2, 0, 0, 10, 3, 2002, 1, 1);
        f.history().selectDateFilter(2);
        QVERIFY(h.planLabel(0)->toolTip().contains(QStringLiteral("0h30'")));
        f.history().selectDateFilter(0);
        QCOMPARE(
            h.planLabel(0)->toolTip(),
            QString::fromUtf8("Club : 0h27' par jour jusqu'au 31/03, épuisé le 20/03 à ce rythme"));
        QCOMPARE(f.planLines().pacing().at(0).usedTodaySeconds, 7200);
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // A plan with a data allowance: its bar shows the more used of its time and
    // its volume, its tooltip both; the live debit counts the running
    // connection's bytes, and the volume's warning goes out.
    void planWithADataAllowanceShowsTheMoreUsed() {
        Harness h;
        h.addPlan(QStringLiteral("Club")); // 20 h
        QVERIFY(!PlanAllowances(h.dir.path()).set(1, QStringLiteral("Club"), 1000).failed());
        // 2 h, a tenth of the time, that carried 6 Go of the 10.
        QVERIFY(LogFile(h.dir.path())
                    .append(connection(2, 0, 0, 2, 3, 2002, 1, 1),
                            TrafficVolume{quint64(5 * kBytesPerGo), quint64(kBytesPerGo)})
                    .ok());
        Form1& f = h.load();
        QCOMPARE(h.find<QLabel>("Label16_0")->width(), (5535 - 45) * 4 / 10 / 15);
        QCOMPARE(h.planLabel(0)->text(), QStringLiteral("Club reste : 18h"));
        QCOMPARE(h.planLabel(0)->toolTip(),
                 QString::fromUtf8("Club : 0h49' par jour jusqu'au 31/03, tient jusqu'à la remise "
                                   "à zéro du 01/04 à ce rythme\n"
                                   "Club : 186,2 Mo par jour jusqu'au 31/03, reste 4,0 Go sur "
                                   "10,0 Go"));
        QVERIFY(h.notifier.sent.isEmpty());

        // Five minutes of a connection that carried 4 Go: the volume is used up.
        f.state().forcours = 1;
        f.findChild<MainWindowMonitor*>(QStringLiteral("monitor"))
            ->debifor(QStringLiteral("05"), QStringLiteral("00"), 4 * kBytesPerGo);
        QCOMPARE(h.find<QLabel>("Label16_0")->width(), 5535 / 15);
        QVERIFY(h.planLabel(0)->toolTip().endsWith(
            QString::fromUtf8("Club : volume épuisé jusqu'à la remise à zéro du 01/04")));
        QCOMPARE(h.notifier.sent.size(), 1);
        QCOMPARE(h.notifier.sent[0].summary,
                 QString::fromUtf8("Attention Forfait Club : volume épuisé."));
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void withoutNotificationAreaTheWindowStaysShown() {
        Harness h;
        h.tray.hasArea = false;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load();
        QVERIFY(f.isVisible());
        // "Non" to the closing confirmation leaves the window as it is.
        h.dialogs.queue(Dialogs::Answer::No);
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QVERIFY(!f.isMinimized());
        f.mnured_Click(); // minimised, but not hidden away
        QVERIFY(f.isVisible());
    }

    // A notification area that comes after a fresh start: soon after, it takes
    // the window shown for want of it, as the start would have; not once the
    // user has begun to use the window, nor while a question is open, nor
    // after the grace. In every case the program is a tray program from then
    // on: "Réduire" and the close put the window in the notification area.
    void notificationAreaAfterTheStart_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("takesTheWindow");
        QTest::newRow("untouched") << QString() << true;
        QTest::newRow("key pressed") << QStringLiteral("key") << false;
        QTest::newRow("button pressed") << QStringLiteral("mouse") << false;
        QTest::newRow("question open") << QStringLiteral("question") << false;
        QTest::newRow("grace over") << QStringLiteral("late") << false;
    }
    void notificationAreaAfterTheStart() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, takesTheWindow);
        Harness h;
        h.tray.hasArea = false;
        h.addPlan(QStringLiteral("A"));
        if (meanwhile == QLatin1String("late")) {
            h.trayIntegration.setAreaGrace(std::chrono::milliseconds(1));
        }
        Form1& f = h.load();
        QVERIFY(f.isVisible());
        QVERIFY(h.tray.isShown()); // asked for: it shows once an area holds it
        const auto area = [&] {
            if (meanwhile == QLatin1String("key")) {
                QTest::keyClick(h.find<QComboBox>("Combo4"), Qt::Key_Down);
            } else if (meanwhile == QLatin1String("mouse")) {
                QTest::mouseClick(h.find<QComboBox>("Combo3"), Qt::LeftButton);
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            } else if (meanwhile == QLatin1String("late")) {
                QTest::qWait(20);
            }
            h.tray.appear();
        };
        if (meanwhile == QLatin1String("question")) {
            QMessageBox box(&f);
            box.setModal(true);
            QTimer::singleShot(0, &box, [&] {
                area();
                box.reject();
            });
            box.exec();
        } else {
            area();
        }
        QCOMPARE(f.isVisible(), !takesTheWindow);
        QCOMPARE(
            h.trayIntegration.menu()->findChild<QAction*>(QStringLiteral("mnurestor"))->isVisible(),
            takesTheWindow);
        if (f.isVisible()) {
            f.mnured_Click();
            QVERIFY(!f.isVisible());
        }
    }

    // "Barre horaire" opens the bar at the top of the window; its ticks keep
    // the filters shown; "Fermer" and the filters close or hide it.
    void tariffBarOpensAndCloses() {
        Harness h;
        h.addPlan(QStringLiteral("Alpha"));
        h.addPlan(QStringLiteral("Beta"));
        Form1& f = h.load(Form1::Start::BackFromPlans);
        TariffBarFrame& bar = f.tariffBar();
        auto* combo3 = h.find<QComboBox>("Combo3");
        auto* combo4 = h.find<QComboBox>("Combo4");
        QVERIFY(!bar.isVisible());

        h.action("barhor")->trigger();
        QVERIFY(bar.isVisible());
        QVERIFY(bar.Timer2->isActive());
        QCOMPARE(bar.pos(), QPoint(24, 0)); // left 360 twips, top 0
        combo3->hide();
        combo4->hide();
        bar.Timer2_Timer();
        QVERIFY(combo3->isVisible());
        QVERIFY(combo4->isVisible());

        combo3->hide();
        QTest::mouseClick(bar.Command12, Qt::LeftButton);
        QVERIFY(!bar.isVisible());
        QVERIFY(!bar.Timer2->isActive());
        QVERIFY(combo3->isVisible());

        // One plan chosen: closed as "Fermer" does, filters shown.
        h.action("barhor")->trigger();
        combo4->hide();
        combo3->setCurrentIndex(0);
        f.history().Combo3_Click();
        QVERIFY(!bar.isVisible());
        QVERIFY(!bar.Timer2->isActive());
        QVERIFY(combo4->isVisible());

        // "Tous": hidden only.
        h.action("barhor")->trigger();
        combo4->hide();
        combo3->setCurrentIndex(combo3->count() - 1);
        f.history().Combo3_Click();
        QVERIFY(!bar.isVisible());
        QVERIFY(!combo4->isVisible());

        // The date filter hides it too, and its timer stops.
        combo4->show();
        h.action("barhor")->trigger();
        combo4->setCurrentIndex(2);
        f.history().Combo4_Click();
        QVERIFY(!bar.isVisible());
        QVERIFY(!bar.Timer2->isActive());
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // The layouts give the bar its width; a tall screen opens it larger.
    void tariffBarSize_data() {
        QTest::addColumn<int>("screenTwips");
        QTest::addColumn<QSize>("closed");
        QTest::addColumn<QSize>("opened");
        QTest::newRow("800 layout") << 9000 << QSize(737, 193) << QSize(737, 193);
        QTest::newRow("tall screen") << 11520 << QSize(722, 193) << QSize(967, 233);
    }
    void tariffBarSize() {
        QFETCH(int, screenTwips);
        Harness h;
        h.screen.height = screenTwips;
        h.addPlan(QStringLiteral("Alpha"));
        Form1& f = h.load(Form1::Start::BackFromPlans);
        QTEST(f.tariffBar().size(), "closed");
        h.action("barhor")->trigger();
        QTEST(f.tariffBar().size(), "opened");
    }

    // "Imprimer" (F8) prints the history and the totals as they are shown.
    void printingTheHistory() {
        Harness h;
        const int alpha = h.addPlan(QStringLiteral("Alpha"), 2, 0, false);
        h.addPlan(QStringLiteral("Beta"), 2, 0, false);
        h.addConnection(1, 5, 30, 5, 3, 2002, alpha, 2);
        Form1& f = h.load(Form1::Start::BackFromPlans);
        QCOMPARE(h.action("imprim")->shortcut(), QKeySequence(Qt::Key_F8));

        h.dialogs.queue(Dialogs::Answer::No);
        h.action("imprim")->trigger();
        QCOMPARE(h.printout.made, 0);
        QCOMPARE(h.dialogs.asked.size(), 1);
        QVERIFY(h.dialogs.asked[0].text.contains(QStringLiteral("   - F.A.I. : Tous\n")));
        QVERIFY(h.dialogs.asked[0].text.contains(QStringLiteral("   - Date : Mois actuel\n")));

        h.dialogs.queue(Dialogs::Answer::Yes);
        h.action("imprim")->trigger();
        QCOMPARE(h.printout.made, 1);
        QCOMPARE(h.printout.ended, 1);
        const QStringList& printed = h.printout.lines;
        QCOMPARE(printed.value(1), QStringLiteral("     Impression du : 10/03/2002   Page : 1/1"));
        const QString indent(10, QLatin1Char(' '));
        const QStringList history = h.lines("List2");
        QCOMPARE(history.size(), 1);
        QCOMPARE(printed.value(4), indent + history[0]);
        QVERIFY(
            printed.contains(indent + QStringLiteral("       TOTAL :    1h 5'30  (Mois actuel)")));
        QCOMPARE(printed.size(), 4 + 55);

        // A plan without connections: nothing to print.
        auto* combo3 = h.find<QComboBox>("Combo3");
        combo3->setCurrentIndex(1);
        f.history().Combo3_Click();
        QVERIFY(h.lines("List2").isEmpty());
        h.action("imprim")->trigger();
        QCOMPARE(h.dialogs.asked.last().text, QStringLiteral("Aucune connexion à imprimer."));
        QCOMPARE(h.printout.made, 1);
    }

    // ---- The entry panel in the window ----

    void manualEntryRecordsAndRebuilds() {
        Harness h;
        h.addPlan(QStringLiteral("Forfait20"));
        h.addPlan(QStringLiteral("Normal"), 2, 0, false);
        Form1& f = h.load(Form1::Start::BackFromPlans);
        EntryFrame& e = f.entry();
        QVERIFY(!e.isVisibleTo(&f));
        QCOMPARE(ui(e).Combo5->count(), 2);
        QAction* saisie = h.action("saisie");
        QCOMPARE(saisie->text(), QStringLiteral("&Saisie Connexion"));
        QCOMPARE(saisie->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(h.find<QMenu>("fichier")->actions().indexOf(saisie), 1);

        h.action("barhor")->trigger();
        saisie->trigger(); // the tariff bar closes for the panel
        QVERIFY(!f.tariffBar().isVisible());
        QVERIFY(!f.tariffBar().Timer2->isActive());
        QVERIFY(e.isVisibleTo(&f));
        for (const char* w : {"Combo3", "Combo4", "Label35", "Label36", "Frame5"}) {
            QVERIFY2(!h.find<QWidget>(w)->isVisibleTo(&f), w);
        }
        QCOMPARE(e.label2(), 1);
        e.setDuration(QStringLiteral("0"), QStringLiteral("42"), QStringLiteral("0"));
        const int runs = f.chartarRuns();
        QTest::mouseClick(ui(e).Command1, Qt::LeftButton);
        QVERIFY(!e.isVisibleTo(&f));
        for (const char* w : {"Combo3", "Combo4", "Label35", "Label36"}) {
            QVERIFY2(h.find<QWidget>(w)->isVisibleTo(&f), w);
        }
        QCOMPARE(f.chartarRuns(), runs + 1);
        QCOMPARE(h.data("List2"), QList<int>{1});
        QVERIFY(h.lines("List2").at(0).startsWith(QStringLiteral("10- 3-02  0h42' 0  Forfait20")));
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void recordingSettlesTheAwaitedConnection() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        Form1& f = h.load(Form1::Start::BackFromPlans);
        // As the monitor leaves the window after a connection ended.
        f.state().nonenreg = 1;
        f.history().showList(false);
        h.find<QWidget>("Frame5")->setVisible(true);
        h.action("nvfai")->setEnabled(false);
        h.action("saisie")->trigger();
        f.entry().setDuration(QStringLiteral("1"), QString(), QString());
        QVERIFY(f.entry().Command1_Click());
        QCOMPARE(f.state().nonenreg, 0);
        QVERIFY(h.action("nvfai")->isEnabled());
        QVERIFY(h.find<QWidget>("List2")->isVisibleTo(&f));
        QVERIFY(h.find<QWidget>("Label70")->isVisibleTo(&f));
        QVERIFY(!h.find<QWidget>("Frame5")->isVisibleTo(&f));
    }

    void manualEntryWithoutAnyLivePlan() {
        Harness h;
        h.addPlan(QStringLiteral("Parti"));
        QVERIFY(!PlanFiles(h.dir.path()).remove(1, true, {1}).failed());
        Form1& f = h.load(Form1::Start::BackFromPlans);
        h.dialogs.queue(Dialogs::Answer::Yes);
        h.action("saisie")->trigger();
        QCOMPARE(h.dialogs.texts(),
                 QStringList{QStringLiteral("Vous n'avez aucun FAI d'enregistré. En saisir un?")});
        QCOMPARE(h.planWindowOpened, 1);
        QVERIFY(!h.planWindowFromStartup);
        QVERIFY(!f.entry().isVisibleTo(&f));
    }

    // A release over a history line loads its record; over a separator or an
    // empty part of the list, nothing.
    void historyLineClicks() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        h.addConnection(0, 10, 0, 5, 2, 2002, 1, 1);
        h.addConnection(0, 20, 0, 5, 3, 2002, 1, 1);
        Form1& f = h.load(Form1::Start::BackFromPlans);
        f.history().selectDateFilter(2);
        QCOMPARE(h.data("List2"), (QList<int>{1, 0, 2}));
        auto* list = h.find<QListView>("List2");
        auto release = [&](QPoint at) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        auto lineAt = [&](int row) {
            return list->visualRect(list->model()->index(row, 0)).center();
        };

        release(lineAt(1));
        QVERIFY(!f.entry().isVisibleTo(&f));
        release(QPoint(lineAt(2).x(), list->viewport()->height() - 2));
        QVERIFY(!f.entry().isVisibleTo(&f));
        QCOMPARE(f.state().enmodif, 0);

        release(lineAt(2));
        QVERIFY(f.entry().isVisibleTo(&f));
        QCOMPARE(f.state().enmodif, 1);
        QCOMPARE(f.entry().label33(), 2);
        QCOMPARE(ui(f.entry()).Text1[1]->text(), QStringLiteral("20"));
        QVERIFY(!h.find<QWidget>("Combo3")->isVisibleTo(&f));
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // Saving and deleting rebuild the history and give the user's view back:
    // the plan filter, "Toutes" and the line at the same place.
    void viewComesBackAfterSaveAndDelete() {
        Harness h;
        h.addPlan(QStringLiteral("A"));
        h.addPlan(QStringLiteral("B"));
        h.addConnection(0, 10, 0, 5, 1, 2002, 1, 1);
        h.addConnection(0, 20, 0, 6, 1, 2002, 2, 1);
        h.addConnection(0, 30, 0, 7, 1, 2002, 1, 1);
        h.addConnection(0, 40, 0, 5, 3, 2002, 1, 1);
        Form1& f = h.load(Form1::Start::BackFromPlans);
        auto* combo3 = h.find<QComboBox>("Combo3");
        auto* combo4 = h.find<QComboBox>("Combo4");
        combo3->setCurrentIndex(0);
        f.history().Combo3_Click();
        f.history().selectDateFilter(2);
        QCOMPARE(h.data("List2"), (QList<int>{1, 3, 0, 4}));
        auto* list = h.find<QListView>("List2");

        f.entry().loadRecord(3, 1);
        // Seven seconds more; the plan rounds up to the next minute.
        ui(f.entry()).Text1[2]->setText(QStringLiteral("07"));
        f.entry().Command2_Click();
        QCOMPARE(combo3->currentIndex(), 0);
        QCOMPARE(combo4->currentIndex(), 2);
        QCOMPARE(f.history().planFilter(), 0);
        QCOMPARE(h.data("List2"), (QList<int>{1, 3, 0, 4}));
        QVERIFY(h.lines("List2").at(1).contains(QStringLiteral(" 0h31' 0  A")));
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(combo3->isVisibleTo(&f));

        f.entry().loadRecord(3, 1);
        h.dialogs.queue(Dialogs::Answer::Yes);
        f.entry().Command14_Click();
        QCOMPARE(combo3->currentIndex(), 0);
        QCOMPARE(combo4->currentIndex(), 2);
        QCOMPARE(h.data("List2"), (QList<int>{1, 0, 4}));
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(LogFile(h.dir.path()).readCount().value(), 4);

        // A tick of the tariff bar closes a panel left open, dropping its record.
        f.entry().loadRecord(1, 0);
        h.action("barhor")->trigger();
        f.tariffBar().Timer2_Timer();
        QVERIFY(!f.entry().isVisibleTo(&f));
        QCOMPARE(f.state().enmodif, 0);
    }
};

HORODIAL_QTEST_MAIN(TestForm1)

#include "test_form1.moc"

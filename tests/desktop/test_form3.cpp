// The window "Lancement Automatique" over a real autostart folder in a
// temporary configuration folder.
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "desktop/Form3.h"
#include "platform/XdgAutostart.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace horodial;
using horodial::test::FakeDialogs;
using horodial::test::FakeScreen;

namespace {

// An absent or unreadable file gives an empty array, so the later contains() and mid() checks fail
// instead of the test stopping.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed too, so any file or folder written under the configuration folder,
// dot-named or not, makes the list non-empty.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// A configuration folder that cannot be written to: mode 555, and the window
// driven as an unprivileged user when the tests run as root (who writes anywhere).
class ReadOnlyFolder {
  public:
    // The effective group is changed before the user, because once the effective user is no longer
    // root the process can no longer change its group; m_dropped is true only when both calls
    // succeed, so the destructor restores only what was dropped.
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder) {
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        if (::geteuid() == 0) {
            // The temporary folders above it must let that user through.
            for (QDir dir(folder); !dir.isRoot() && dir.path() != QDir::tempPath(); dir.cdUp()) {
                ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            }
            m_dropped = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
        }
    }
    // Root is taken back before the group, the reverse of the drop, because setting the group back
    // needs root; the mode returns to 0755 so the temporary folder can be removed afterwards.
    ~ReadOnlyFolder() {
        if (m_dropped) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
    }
    // Copying is deleted so that the permissions are dropped and restored exactly once per scope.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    QString m_folder;
    bool m_dropped = false;
};

// The window over a configuration folder of its own.
struct Setup {
    // Members are built in declaration order: config needs dir's path and autostart needs config,
    // so this order must be kept.
    QTemporaryDir dir;
    QString config = dir.path() + QStringLiteral("/config");
    XdgAutostart autostart{config};
    FakeDialogs dialogs;
    FakeScreen screen;

    // The form is created without a parent and load() shows it; the QPointer lets a test see the
    // form delete itself after a button, and a form still open at the end is deleted by hand.
    QPointer<Form3> open(const QStringList& command = {QStringLiteral("/usr/bin/horodial")}) {
        auto* form = new Form3(autostart, dialogs, command, screen);
        form->load();
        return form;
    }
};

// Runs pending deferred deletions so that a form which called deleteLater() is gone and its
// QPointer reads null.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestForm3 : public QObject {
    Q_OBJECT

  private slots:
    void firstUseAsksTheLongQuestionThenTheShortOne();
    void fermerChangesNothing();
    void commandWithSpacesIsQuoted();
    void readOnlyConfigFolderGivesTheErrorAndNoMarker();
    void markerThatCannotBeWrittenIsReportedAfterTheConfirmation();
};

void TestForm3::firstUseAsksTheLongQuestionThenTheShortOne() {
    Setup s;
    QPointer<Form3> form = s.open();
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Lancement Automatique"));
    QCOMPARE(form->size(), QSize(369, 200));
    QCOMPARE(form->Label1->text(),
             QStringLiteral("Voulez vous activer le lacement automatique de Horodial au démarrage  "
                            "de la session?\n(Si vous aviez créé un raccourci dans le menu "
                            "Démarrage, pensez à le désactiver)."));
    QCOMPARE(form->Command1->text(), QStringLiteral("Oui"));
    QCOMPARE(form->Command2->text(), QStringLiteral("Fermer"));

    // The entry is in place when the confirmation shows; the marker follows it.
    bool entryWhileConfirming = false;
    // Both flags start at the value that fails, so the checks after the click pass only if the
    // hook really ran while the dialog was asked.
    bool markerWhileConfirming = true;
    s.dialogs.onAsk = [&] {
        entryWhileConfirming = QFileInfo::exists(s.autostart.entryPath());
        markerWhileConfirming = QFileInfo::exists(s.autostart.markerPath());
    };
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QVERIFY(entryWhileConfirming);
    QVERIFY(!markerWhileConfirming);
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked[0].text,
             QStringLiteral("Programme Horodial ajouté au démarrage de la session"));
    QCOMPARE(s.dialogs.asked[0].title, QString());
    QCOMPARE(s.dialogs.asked[0].icon, Dialogs::Icon::None);
    QCOMPARE(s.dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    // With no space in the program path, the Exec line holds the path without quotes.
    QVERIFY(readFile(s.config + QStringLiteral("/autostart/horodial.desktop"))
                .contains("\nExec=/usr/bin/horodial\n"));
    const QByteArray marker = readFile(s.config + QStringLiteral("/horodial/chemin.don"));
    // Only the tail from offset 499 is compared here.
    QCOMPARE(marker.mid(499), QByteArray("marche"));
    flushDeletes();
    QVERIFY(form.isNull());

    // With the marker in place, a new window asks the shorter question.
    QPointer<Form3> again = s.open();
    QCOMPARE(again->Label1->text(),
             QStringLiteral("Vous avez déjà activé cette fonction. Souhaitez vous tout de même "
                            "recommencer ?"));
    // This window was never closed through a button, so the test deletes it itself.
    delete again.data();
}

void TestForm3::fermerChangesNothing() {
    Setup s;
    QPointer<Form3> form = s.open();
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    flushDeletes();
    QVERIFY(form.isNull());
    QVERIFY(s.dialogs.asked.isEmpty());
    // Fermer writes nothing at all: not even the configuration folder is created.
    QVERIFY(!QFileInfo::exists(s.config));
}

void TestForm3::commandWithSpacesIsQuoted() {
    Setup s;
    const QStringList command = autostartCommand(QStringLiteral("/opt/mon dossier/horodial"),
                                                 QStringLiteral("/home/u/mes données/"),
                                                 QStringLiteral("/home/u/.local/share/horodial/"));
    QPointer<Form3> form = s.open(command);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(s.dialogs.texts(),
             QStringList{QStringLiteral("Programme Horodial ajouté au démarrage de la session")});
    // Each element that holds a space is wrapped in double quotes, while the --data-dir option
    // stays bare.
    QVERIFY(readFile(s.config + QStringLiteral("/autostart/horodial.desktop"))
                .contains("\nExec=\"/opt/mon dossier/horodial\" --data-dir "
                          "\"/home/u/mes donn\xc3\xa9"
                          "es/\"\n"));
    flushDeletes();
}

void TestForm3::readOnlyConfigFolderGivesTheErrorAndNoMarker() {
    Setup s;
    QVERIFY(QDir().mkpath(s.config));
    QPointer<Form3> form = s.open();
    {
        // The scope covers only the click, so the folder is writable again and root is back before
        // the checks and before the temporary folder is removed.
        ReadOnlyFolder readOnly(s.config);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
    }
    // There is only one dialog: the error takes the place of the confirmation, because the entry
    // could not be written.
    QCOMPARE(s.dialogs.asked.size(), 1);
    QCOMPARE(s.dialogs.asked[0].text,
             QStringLiteral("ERROR #13 : permission refusée\rSVP Fermez et Réessayez."));
    QCOMPARE(s.dialogs.asked[0].icon, Dialogs::Icon::None);
    QCOMPARE(s.dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    // Neither the autostart entry nor the marker's folder was left behind in the configuration
    // folder.
    QCOMPARE(entries(s.config), QStringList());
    flushDeletes();
    QVERIFY(form.isNull());

    // Nothing was set up: the next opening asks the first question again.
    QPointer<Form3> again = s.open();
    QVERIFY(again->Label1->text().startsWith(QStringLiteral("Voulez vous activer")));
    delete again.data();
}

void TestForm3::markerThatCannotBeWrittenIsReportedAfterTheConfirmation() {
    Setup s;
    QVERIFY(QDir().mkpath(s.config));
    // A plain file named horodial stands where the marker's folder would go, so the marker cannot
    // be written while the autostart folder still can.
    QFile blocker(s.config + QStringLiteral("/horodial"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QPointer<Form3> form = s.open();
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // The confirmation comes first and the error second, because the entry is written and
    // confirmed before the marker is tried.
    QCOMPARE(s.dialogs.texts(),
             (QStringList{QStringLiteral("Programme Horodial ajouté au démarrage de la session"),
                          QStringLiteral("ERROR #20 : un élément du chemin n'est pas un "
                                         "dossier\rSVP Fermez et Réessayez.")}));
    QVERIFY(QFileInfo::exists(s.config + QStringLiteral("/autostart/horodial.desktop")));
    flushDeletes();
}

HORODIAL_QTEST_MAIN(TestForm3)

#include "test_form3.moc"

// The real dialogs: where the save dialog opens, what its name box holds, its
// language; how wide a message box is.
#include "QtTestMain.h"
#include "platform/MessageBoxDialogs.h"
#include "platform/ToolkitLanguage.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace horodial;

class TestSaveDialog : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(installToolkitFrench()); }

    void opensInTheProposedFolderOrHome_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("folder exists") << true;
        QTest::newRow("folder missing") << false;
    }

    void opensInTheProposedFolderOrHome() {
        QFETCH(bool, folderExists);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = folderExists ? dir.path() : dir.path() + QStringLiteral("/none");
        QString shownFolder;
        QString shownName;
        QStringList buttons;
        // Reads the open dialog, then closes it as the user's Cancel would.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownFolder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            shownName = name->text();
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                buttons << b->text();
            }
            dialog->reject();
        });
        MessageBoxDialogs dialogs;
        const auto answer = dialogs.askSaveFile(QStringLiteral("Exporter l'historique"),
                                                folder + QStringLiteral("/historique.csv"),
                                                {QStringLiteral("CSV (*.csv)")});
        QVERIFY(!answer);
        QCOMPARE(shownFolder, folderExists ? QDir(dir.path()).absolutePath() : QDir::homePath());
        QCOMPARE(shownName, QStringLiteral("historique.csv"));
        // The toolkit's own texts are French, as the program's are.
        QVERIFY2(buttons.contains(QStringLiteral("Annuler")), qPrintable(buttons.join(u'|')));
    }

    // A short text under a long title: the box is wide enough for the whole title
    // and the title bar's buttons, whatever the text needs.
    void messageBoxIsAsWideAsItsTitle() {
        const QString title = QStringLiteral("Modifications non sauvegardées de la connexion");
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->buttons().first()->click();
        });
        MessageBoxDialogs dialogs;
        dialogs.ask(QStringLiteral("Fermer ?"), title, Dialogs::Icon::Question,
                    Dialogs::Buttons::YesNo);
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(width)));
    }
};

HORODIAL_QTEST_MAIN(TestSaveDialog)

#include "test_save_dialog.moc"

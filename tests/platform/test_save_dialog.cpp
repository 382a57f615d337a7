// The real save dialog: where it opens and what its name box holds.
#include "QtTestMain.h"
#include "platform/MessageBoxDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace horodial;

class TestSaveDialog : public QObject {
    Q_OBJECT
  private slots:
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
        // Reads the open dialog, then closes it as the user's Cancel would.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownFolder = dialog->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            shownName = name->text();
            dialog->reject();
        });
        MessageBoxDialogs dialogs;
        const auto answer = dialogs.askSaveFile(QStringLiteral("Exporter l'historique"),
                                                folder + QStringLiteral("/historique.csv"),
                                                {QStringLiteral("CSV (*.csv)")});
        QVERIFY(!answer);
        QCOMPARE(shownFolder, folderExists ? QDir(dir.path()).absolutePath() : QDir::homePath());
        QCOMPARE(shownName, QStringLiteral("historique.csv"));
    }
};

HORODIAL_QTEST_MAIN(TestSaveDialog)

#include "test_save_dialog.moc"

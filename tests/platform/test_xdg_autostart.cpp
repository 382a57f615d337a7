// The autostart entry and the marker: quoting of the command as launchers read
// it, the entry written whole or not at all, the marker at byte 500.
#include "TestEnvironment.h"
#include "platform/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace horodial;
using horodial::test::FileSizeLimit;

namespace {

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(XdgAutostart, ExecQuotesWhatLaunchersWouldReadSpecially) {
    struct Case {
        QStringList command;
        std::optional<QString> exec;
    };
    const Case cases[] = {
        {{QStringLiteral("/usr/bin/horodial")}, QStringLiteral("/usr/bin/horodial")},
        {{QStringLiteral("/opt/mon dossier/horodial")},
         QStringLiteral("\"/opt/mon dossier/horodial\"")},
        {{QStringLiteral("/a/horodial"), QStringLiteral("--data-dir"),
          QStringLiteral("/home/u/données/")},
         QStringLiteral("/a/horodial --data-dir /home/u/données/")},
        {{QStringLiteral("/a/b$c")}, QStringLiteral(R"("/a/b\\$c")")},
        {{QStringLiteral("/a/b\\c")}, QStringLiteral(R"("/a/b\\\\c")")},
        {{QStringLiteral("/a/b\"c`d")}, QStringLiteral(R"("/a/b\\"c\\`d")")},
        {{QStringLiteral("/a/it's")}, QStringLiteral(R"("/a/it's")")},
        {{QStringLiteral("/a/50%")}, QStringLiteral("/a/50%%")},
        {{QStringLiteral("/a/(x) & y; z|w~")}, QStringLiteral("\"/a/(x) & y; z|w~\"")},
        {{QStringLiteral("/a/x\ty\nz")}, QStringLiteral(R"("/a/x\ty\nz")")},
        {{QStringLiteral("/a/p"), QString()}, QStringLiteral("/a/p \"\"")},
        {{QStringLiteral("/a/\x01")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(XdgAutostart::execValue(c.command), c.exec);
    }
}

// The entry as a session's readers run it: the desktop's validator accepts it,
// and the program is started with exactly the arguments given by dex (the
// autostart reader of small sessions) for a program and a data folder with
// spaces, and by GLib's launcher for names with quotes, `$`, `%` and the other
// characters a shell or a launcher reads specially. dex mis-reads some escapes
// the entry rules allow, so it gets only the names a folder usually has.
TEST(XdgAutostart, SessionReadersRunTheCommandAsGiven) {
    struct Case {
        const char* reader;
        QString programFolder;
        QString dataFolder;
    };
    const Case cases[] = {
        {"dex", QStringLiteral("Mes Applis"), QStringLiteral("/tmp/mes données/")},
        {"gio", QStringLiteral("l'appli & co (2) $HOME"),
         QStringLiteral("/tmp/mes données/50%/a\\b \"q\" 'c' `x` $USER %u/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString programFolder = dir.path() + QLatin1Char('/') + c.programFolder;
        ASSERT_TRUE(QDir().mkpath(programFolder));
        const QString program = programFolder + QStringLiteral("/horo dial");
        const QString argvFile = dir.path() + QStringLiteral("/argv.txt");
        ASSERT_TRUE(writeFile(program,
                              "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; "
                              "done > \"$(dirname \"$0\")/../argv.txt\"\n"));
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ExeOther));
        const QStringList command{program, QStringLiteral("--data-dir"), c.dataFolder};

        // The configuration folders of a session of the test's own: its
        // autostart entries are this program's alone.
        const QString config = dir.path() + QStringLiteral("/config");
        XdgAutostart autostart(config);
        ASSERT_EQ(autostart.enable(command), std::nullopt);
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/xdg")));

        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {autostart.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(30000))
            << "desktop-file-validate (desktop-file-utils)";
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.path() + QStringLiteral("/xdg"));
        reader.setProcessEnvironment(env);
        reader.setProcessChannelMode(QProcess::MergedChannels);
        if (QLatin1String(c.reader) == QLatin1String("dex")) {
            // Every autostart entry of the session, waiting for each program.
            reader.start(QStringLiteral("dex"),
                         {QStringLiteral("--autostart"), QStringLiteral("--wait")});
        } else {
            reader.start(QStringLiteral("gio"), {QStringLiteral("launch"), autostart.entryPath()});
        }
        ASSERT_TRUE(reader.waitForFinished(30000)) << c.reader << " (Debian dex, libglib2.0-bin)";
        const QString said = QString::fromUtf8(reader.readAll());
        EXPECT_EQ(reader.exitCode(), 0) << said.toStdString();
        // GLib's launcher does not wait for the program.
        for (int i = 0; i < 100 && !QFileInfo(argvFile).size(); ++i) {
            ::usleep(50000);
        }
        EXPECT_EQ(QString::fromUtf8(readFile(argvFile)),
                  command.join(QLatin1Char('\n')) + QLatin1Char('\n'))
            << "reader said: " << said.toStdString();
    }
}

TEST(XdgAutostart, EntryIsWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.path() + QStringLiteral("/config");
    XdgAutostart autostart(config);
    EXPECT_EQ(autostart.entryPath(), config + QStringLiteral("/autostart/horodial.desktop"));

    ASSERT_EQ(autostart.enable({QStringLiteral("/usr/bin/horodial")}), std::nullopt);
    const QByteArray first = readFile(autostart.entryPath());
    EXPECT_TRUE(first.contains("\nExec=/usr/bin/horodial\n"));
    EXPECT_EQ(QFileInfo(autostart.entryPath()).permissions() & QFile::ReadOther, QFile::ReadOther);
    EXPECT_EQ(entries(config + QStringLiteral("/autostart")),
              QStringList{QStringLiteral("horodial.desktop")});

    // Again, with another command: replaced.
    ASSERT_EQ(autostart.enable({QStringLiteral("/opt/h/horodial"), QStringLiteral("--data-dir"),
                                QStringLiteral("/srv/d/")}),
              std::nullopt);
    EXPECT_TRUE(
        readFile(autostart.entryPath()).contains("\nExec=/opt/h/horodial --data-dir /srv/d/\n"));

    // A full disk: the error, the entry as it was, no temporary file left.
    const QByteArray before = readFile(autostart.entryPath());
    {
        FileSizeLimit full(40);
        const auto e = autostart.enable({QStringLiteral("/usr/local/bin/horodial")});
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number, EFBIG);
        EXPECT_FALSE(e->text.isEmpty());
    }
    EXPECT_EQ(readFile(autostart.entryPath()), before);
    EXPECT_EQ(entries(config + QStringLiteral("/autostart")),
              QStringList{QStringLiteral("horodial.desktop")});
}

TEST(XdgAutostart, FileInTheWayOfTheFoldersIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A file in the way of the folder.
    ASSERT_TRUE(writeFile(dir.path() + QStringLiteral("/file"), "x"));
    XdgAutostart blocked(dir.path() + QStringLiteral("/file"));
    for (const auto& e :
         {blocked.enable({QStringLiteral("/usr/bin/horodial")}), blocked.writeMarker()}) {
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number, ENOTDIR);
    }

    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("file")});
}

TEST(XdgAutostart, MarkerHoldsItsWordAtByte500) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.path() + QStringLiteral("/config");
    XdgAutostart autostart(config);
    EXPECT_EQ(autostart.markerPath(), config + QStringLiteral("/horodial/chemin.don"));
    EXPECT_FALSE(autostart.markerSet());
    EXPECT_FALSE(QFileInfo::exists(autostart.markerPath())); // reading creates nothing

    ASSERT_EQ(autostart.writeMarker(), std::nullopt);
    EXPECT_EQ(readFile(autostart.markerPath()), QByteArray(499, '\0') + "marche");
    EXPECT_TRUE(autostart.markerSet());

    // The other bytes of an existing file stay as they are.
    ASSERT_TRUE(writeFile(autostart.markerPath(), QByteArray(600, 'x')));
    EXPECT_FALSE(autostart.markerSet());
    ASSERT_EQ(autostart.writeMarker(), std::nullopt);
    EXPECT_EQ(readFile(autostart.markerPath()),
              QByteArray(499, 'x') + "marche" + QByteArray(95, 'x'));

    // Short, or another word: not set up.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray(499, '\0') + "march", QByteArray(499, '\0') + "Marche",
          QByteArray(500, '\0') + "marche"}) {
        ASSERT_TRUE(writeFile(autostart.markerPath(), bytes));
        EXPECT_FALSE(autostart.markerSet()) << bytes.size();
    }
}

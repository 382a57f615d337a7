/*
 * Builds the one-line status of the --status command from the history files and the running
 * connection. runningConnection() trusts the state file only when a live copy of the program holds
 * the data folder's lock and wrote the file after taking it. barStatus() then picks the plan the
 * line is about, puts every active plan's pacing in the tooltip, and derives the percentage and
 * level from the chosen plan. barStatusLine() renders the result as text or as compact JSON.
 * barStatusMain() prints it once, or keeps printing a new line through Follower whenever it
 * changes.
 */
#include "cli/BarStatus.h"

#include "history/Pacing.h"
#include "shared/TimeText.h"
#include "store/StateFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace horodial {

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;

// Whether a running copy of the program holds the data folder's lock, and when
// it took it.
std::optional<QDateTime> lockTakenByRunningCopy(const QString& folder) {
    // folder is joined without a separator, so it must end with one.
    const QString path = folder + QStringLiteral("horodial.lock");
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &host, &application) || pid <= 0) {
        return std::nullopt;
    }
    // A lock from another host, or whose process no longer exists, is not counted; kill with
    // signal 0 only probes, and EPERM still means the process exists.
    if (host != QSysInfo::machineHostName() ||
        (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) {
        return std::nullopt;
    }
    // The lock file's modification time stands for when the lock was taken.
    return QFileInfo(path).lastModified();
}

QString elapsedText(qint64 seconds) {
    return zero(static_cast<int>(seconds / 3600)) + QLatin1Char(':') +
           zero(static_cast<int>(seconds / 60 % 60)) + QLatin1Char(':') +
           zero(static_cast<int>(seconds % 60));
}

QString planName(const HistoryFiles& files, int plan) {
    // Plans are numbered from 1; a number beyond either the stored count or the loaded list gives
    // no name.
    if (plan < 1 || plan > files.plans.count || plan > static_cast<int>(files.plans.plans.size())) {
        return QString();
    }
    return files.plans.plans[static_cast<std::size_t>(plan - 1)].rec.nom.trimmed();
}

} // namespace

std::optional<RunningConnection> runningConnection(const QString& folder, const QDateTime& now) {
    const auto lock = lockTakenByRunningCopy(folder);
    if (!lock) {
        return std::nullopt;
    }
    const StateFile file(folder);
    // The monitor writes the file at the rising edge of every connection it
    // sees: one written before the lock was taken is not the running copy's.
    if (QFileInfo(file.path()).lastModified() < *lock) {
        return std::nullopt;
    }
    const auto read = file.read();
    if (!read.ok()) {
        return std::nullopt;
    }
    const StateFile::State& s = read.value();
    // Only a connection whose start is stored as a date and that has no end yet counts as running.
    if (!s.end.equalsZero() || s.start.tag() != StoredValue::Date) {
        return std::nullopt;
    }
    RunningConnection r;
    r.elapsedSeconds = s.start.toTime().secsTo(now.time());
    if (r.elapsedSeconds < 0) {
        // Example: start at 23:59:00, now 00:01:00: secsTo gives -86280, plus 86400 is 120
        // seconds.
        r.elapsedSeconds += kDaySeconds; // across midnight
    }
    // The plan is this connection's once a minute of it was debited: the
    // elapsed time stored with it is then within the last minute.
    const qint64 debited = qint64(s.hours.toInt()) * 3600 + qint64(s.minutes.toInt()) * 60;
    // mark must be 1, and the debited time must lie from 65 seconds before to 5 seconds after the
    // elapsed time. Example: 125 s elapsed and 2 minutes debited: 120 lies between 60 and 130, so
    // the plan is kept.
    if (s.mark == 1 && debited <= r.elapsedSeconds + 5 && debited >= r.elapsedSeconds - 65) {
        r.plan = s.plan;
    }
    return r;
}

BarStatus barStatus(const HistoryFiles& files, const std::optional<RunningConnection>& running,
                    const QDate& today) {
    ReportRequest request;
    request.today = today;
    const HistoryResult build = files.periodBuild(request);
    const int runningPlan = running ? running->plan : 0;
    const int runningMinutes = running ? static_cast<int>(running->elapsedSeconds / 60) : 0;

    // The plan the line is about: the running connection's, else the default
    // plan, else the first active plan.
    const std::vector<PlanUse> uses = planUses(build, files.log, files.plans, files.active, today);
    const PlanUse* main = nullptr;
    // The running plan is tried before the default plan; 0 means none and is skipped, and the
    // first match stays.
    for (const int wanted : {runningPlan, files.plans.faidef}) {
        for (const PlanUse& u : uses) {
            if (!main && wanted != 0 && u.plan == wanted) {
                main = &u;
            }
        }
    }
    if (!main && !uses.empty()) {
        main = &uses.front();
    }

    BarStatus status;
    QStringList tooltip;
    if (running) {
        // While connected the line starts with the elapsed time; otherwise the chosen plan's
        // caption becomes the line further down.
        status.text = elapsedText(running->elapsedSeconds);
        const QString name = planName(files, runningPlan);
        QString lead = QStringLiteral("Connexion en cours : ") + status.text;
        if (!name.isEmpty()) {
            status.text += QLatin1Char(' ') + name;
            lead += QStringLiteral(" (") + name + QLatin1Char(')');
        }
        tooltip << lead;
    }
    QString level = QStringLiteral("normal");
    for (const PlanUse& u : uses) {
        // Only the running plan is paced with the minutes of the connection still under way; the
        // tooltip gets every plan's caption and pacing line, and line is 1-based.
        const PlanPacing p = pace(u, today, u.plan == runningPlan ? runningMinutes : 0);
        tooltip << build.bars[static_cast<std::size_t>(u.line - 1)].caption << pacingLine(p);
        if (&u != main) {
            continue;
        }
        if (!running) {
            status.text = build.bars[static_cast<std::size_t>(u.line - 1)].caption;
        }
        if (p.planSeconds > 0) {
            const double used = 100.0 * double(p.usedSeconds) / double(p.planSeconds);
            // Example: 1800 of 3600 seconds used gives 50; the value is clamped to 0–100 and
            // rounded.
            status.percentage = static_cast<int>(std::clamp(used, 0.0, 100.0) + 0.5);
        }
        if (p.leftSeconds <= 0) {
            level = QStringLiteral("critical");
        } else if (p.leftSeconds * 10 <= p.planSeconds) {
            level = QStringLiteral("warning");
        }
    }
    if (status.text.isEmpty()) {
        status.text = QStringLiteral("Aucun forfait actif");
    }
    status.classes << level;
    if (running) {
        status.classes << QStringLiteral("connected");
    }
    status.tooltip = tooltip.join(QLatin1Char('\n'));
    return status;
}

QString barStatusLine(const BarStatus& status, BarStatusFormat format) {
    if (format == BarStatusFormat::Text) {
        return status.text;
    }
    QJsonObject o;
    o.insert(QStringLiteral("text"), status.text);
    o.insert(QStringLiteral("tooltip"), status.tooltip);
    // A single class is written as a string, several as an array.
    o.insert(QStringLiteral("class"), status.classes.size() == 1
                                          ? QJsonValue(status.classes.first())
                                          : QJsonValue(QJsonArray::fromStringList(status.classes)));
    o.insert(QStringLiteral("percentage"), status.percentage);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

namespace {

// --status --follow: a new line each time the line changes. While a connection
// runs the line changes each second; otherwise only the data files, the
// program's start and end (its lock) and midnight change it, so the command
// sleeps until the data folder changes or the day turns.
class Follower {
  public:
    Follower(const BarStatusRequest& request, QTextStream& out, HistoryFiles files)
        : m_request(request), m_out(out), m_files(std::move(files)) {
        // Folder changes report files added or removed; the file watches report writes to files
        // already present.
        m_watcher.addPath(m_request.folder);
        watchFiles();
        // Each change restarts the 50 ms single-shot timer, so a burst of writes leads to one
        // reread and one show.
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
                         [this] { changed(); });
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle,
                         [this] { changed(); });
        // A file is often written in several steps: they are read once together.
        m_settle.setSingleShot(true);
        m_settle.setInterval(50);
        QObject::connect(&m_settle, &QTimer::timeout, &m_settle, [this] {
            reread();
            show();
        });
        m_second.setSingleShot(true);
        m_second.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_second, &QTimer::timeout, &m_second, [this] { show(); });
        m_midnight.setSingleShot(true);
        QObject::connect(&m_midnight, &QTimer::timeout, &m_midnight, [this] { show(); });
    }

    int run() {
        show();
        return QCoreApplication::exec();
    }

  private:
    void watchFiles() {
        // Files that appear later are added when the folder changes.
        QStringList files;
        for (const char* name : {"tarcom.don", "fai.don", "fai2.don", "fai3.don", "temp.don"}) {
            const QString path = m_request.folder + QString::fromLatin1(name);
            // Only existing files not yet watched are added, since a watch cannot be set on a
            // missing file.
            if (!m_watcher.files().contains(path) && QFileInfo::exists(path)) {
                files << path;
            }
        }
        if (!files.isEmpty()) {
            m_watcher.addPaths(files);
        }
    }

    void changed() {
        watchFiles();
        m_settle.start();
    }

    void reread() {
        QString why;
        // On a read failure the previous files stay in use and the reason is dropped.
        if (auto files = readHistoryFiles(m_request.folder, why)) {
            m_files = std::move(*files);
        }
    }

    void show() {
        const QDateTime now = QDateTime::currentDateTime();
        const auto running = runningConnection(m_request.folder, now);
        const QString line =
            barStatusLine(barStatus(m_files, running, now.date()), m_request.format);
        // Only a changed line is printed; a failed write ends the event loop with status 1.
        if (line != m_last) {
            m_last = line;
            m_out << line << '\n';
            m_out.flush();
            if (m_out.status() != QTextStream::Ok) {
                QCoreApplication::exit(1);
                return;
            }
        }
        // Each second, just after it turns, while a connection runs.
        if (running) {
            // Example: at 10:00:03.400 the timer waits 605 ms and fires at 10:00:04.005.
            m_second.start(1000 - now.time().msec() + 5);
        } else {
            m_second.stop();
        }
        const qint64 toMidnight = now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0)));
        // Fires half a second after midnight so that now.date() is the new day; a negative span is
        // taken as 0.
        m_midnight.start(static_cast<int>(std::max<qint64>(toMidnight, 0) + 500));
    }

    // Held by reference: the request must outlive the Follower, as it does in barStatusMain.
    const BarStatusRequest& m_request;
    QTextStream& m_out;
    HistoryFiles m_files;
    QString m_last;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QTimer m_second;
    QTimer m_midnight;
};

} // namespace

int barStatusMain(const BarStatusRequest& request, QTextStream& out, QTextStream& err) {
    QString why;
    std::optional<HistoryFiles> files = readHistoryFiles(request.folder, why);
    if (!files) {
        err << QStringLiteral("horodial --status : ") << why << Qt::endl;
        // Exit status 2 when the history cannot be read, 1 when the output cannot be written, 0
        // otherwise.
        return 2;
    }
    if (request.follow) {
        const int status = Follower(request, out, std::move(*files)).run();
        // Status 1 comes from show() when the output stream fails.
        if (status == 1) {
            err << "horodial --status : la sortie ne peut plus être écrite" << Qt::endl;
        }
        return status;
    }
    const QDateTime now = QDateTime::currentDateTime();
    out << barStatusLine(barStatus(*files, runningConnection(request.folder, now), now.date()),
                         request.format)
        << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok) {
        err << "horodial --status : la sortie ne peut pas être écrite" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace horodial

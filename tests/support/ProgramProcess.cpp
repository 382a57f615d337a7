/*
 * Starts the programs a test runs and watches them. programEnvironment builds the environment each
 * one starts with, and dieWithTest ties each child's life to the test process. runProgram and
 * runInShell run a program to its end and collect both outputs. RunningProgram keeps one program
 * running and gathers its error output into m_err. waitFor and said match that growing buffer,
 * reading more between checks until it matches, the program ends or the deadline passes. err and
 * kill drain whatever is left into the same buffer.
 */
#include "ProgramProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace horodial::test {

QProcessEnvironment programEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // One for every program of the test process, gone when it ends.
    static const QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The sanitizer's other options (abort_on_error, ...) stay as the test run set them.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // For example "abort_on_error=1" becomes "abort_on_error=1:detect_leaks=0"; an unset or empty
    // value gives just "detect_leaks=0".
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty()
                                                   ? QStringLiteral("detect_leaks=0")
                                                   : asan + QStringLiteral(":detect_leaks=0"));
    return env;
}

void dieWithTest(QProcess& process) {
    // The lambda runs in the child after fork and before exec. PR_SET_PDEATHSIG then has the
    // kernel send SIGKILL to the child when the thread that forked it ends.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    dieWithTest(p);
    p.start(program, arguments);
    ProgramRun run;
    // A timeout and a crash both leave status at -1 and out empty. The kill and wait reap the
    // child, so the error output it wrote can still go into err.
    if (!p.waitForFinished(kProgramTimeoutMs) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    }
    run.status = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

ProgramRun runInShell(const QString& program, const QString& script, const QStringList& arguments,
                      const QProcessEnvironment& env) {
    // With sh -c the word after the script becomes $0 and the rest become "$@". For example,
    // script "\"$0\" \"$@\" 2>&1" with arguments {"a"} runs program with a as its first argument.
    return runProgram(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), script, program} + arguments, env);
}

QStringList windowArguments(const QString& dataFolder, const QString& modemFile) {
    return {QStringLiteral("--data-dir"), dataFolder, QStringLiteral("--dialup"),
            QStringLiteral("sim:") + modemFile, QStringLiteral("--verbose")};
}

RunningProgram::RunningProgram(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& env) {
    m_process.setProcessEnvironment(env);
    // Only the error output is read; the standard output is not kept waiting in a pipe.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Makes waitForReadyRead in readError wait on the error channel, which is the only one that is
    // piped.
    m_process.setReadChannel(QProcess::StandardError);
    dieWithTest(m_process);
    m_process.start(program, arguments);
}

RunningProgram::~RunningProgram() {
    kill();
}

void RunningProgram::kill() {
    // On a program that already ended this only collects what stayed buffered, so a second call,
    // or the destructor after kill, adds nothing.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_err += m_process.readAllStandardError();
}

void RunningProgram::readError(int timeoutMs) {
    if (m_process.state() != QProcess::NotRunning) {
        // The result is not checked: whatever arrived before the timeout is taken either way.
        m_process.waitForReadyRead(timeoutMs);
    }
    m_err += m_process.readAllStandardError();
}

QString RunningProgram::err() {
    readError(0);
    return QString::fromUtf8(m_err);
}

QString RunningProgram::waitFor(const QString& pattern, int timeoutMs) {
    const QRegularExpression re(pattern);
    // A pattern such as "pid (\\d+)" has one capture, so only the digits come back. A pattern
    // without groups, such as "ready", gives the whole match.
    const int group = re.captureCount() > 0 ? 1 : 0;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // What the program wrote as it ended still counts: it is read once more.
        const bool last = m_process.state() == QProcess::NotRunning || deadline.hasExpired();
        if (last) {
            readError(0);
        }
        // The whole buffer is matched each round, so a line that arrived in two reads still
        // matches.
        const QRegularExpressionMatch match = re.match(QString::fromUtf8(m_err));
        if (match.hasMatch()) {
            return match.captured(group);
        }
        if (last) {
            // A null string, so a caller can tell it apart from a capture that matched empty.
            return QString();
        }
        // Each wait is capped at one second, so the program's state and the deadline are checked
        // again at least that often.
        readError(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
}

bool RunningProgram::said(const QString& text, int timeoutMs) {
    // The text is escaped so that it is matched literally. The isNull test separates "no match"
    // from a match.
    return !waitFor(QRegularExpression::escape(text), timeoutMs).isNull();
}

} // namespace horodial::test

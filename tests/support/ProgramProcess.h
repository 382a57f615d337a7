#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace horodial::test {

// How long a program run to its end, or a wait for what a running program
// says, may take before the test gives up on it: generous, for a sanitizer
// build on a busy machine. Each test's CTest time limit is longer still, so
// that a program that hangs fails the test with what it said.
constexpr int kProgramTimeoutMs = 30000;

// The environment of a program started by a test: this process's, with the
// offscreen platform, a desktop session's own folder (XDG_RUNTIME_DIR, which
// the window's toolkit expects: its warning about a missing one would come
// before the program's own words) and without the leak checker (the toolkit
// keeps some of its memory to the very end).
QProcessEnvironment programEnvironment();

// Makes the kernel kill a child process when the test process ends, however
// it ends (a failed assertion, a crash, CTest's time limit): nothing started
// by a test outlives it. Set before the process is started.
void dieWithTest(QProcess& process);

// What a program run to its end gave: its exit status (-1 when it did not end
// normally within the time limit) and its two outputs, read as UTF-8.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& env = programEnvironment());

// Runs a program through /bin/sh, for redirections and for arguments that are
// not UTF-8 (written as printf escapes): the script finds the program in "$0"
// and the arguments in "$@".
ProgramRun runInShell(const QString& program, const QString& script,
                      const QStringList& arguments = {},
                      const QProcessEnvironment& env = programEnvironment());

// The arguments that start the real program's window over a data folder, with
// a simulated modem file as its dial-up service, telling what it does on its
// error output (--verbose).
QStringList windowArguments(const QString& dataFolder, const QString& modemFile);

// A program left running while the test reads its error output as it comes
// (what --verbose tells). Killed, if it still runs, when the object goes.
class RunningProgram {
  public:
    RunningProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env = programEnvironment());
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits until the error output holds a match of the regular expression;
    // returns its first capture (the whole match when it has none). A null
    // string when the program ended or the time ran out first.
    QString waitFor(const QString& pattern, int timeoutMs = kProgramTimeoutMs);
    // Waits until the error output holds the text; false when the program
    // ended or the time ran out first.
    bool said(const QString& text, int timeoutMs = kProgramTimeoutMs);

    // What the program wrote on its error output until now.
    QString err();
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Ends the program outright (SIGKILL), as a crash or a power cut would.
    void kill();

  private:
    // Reads what came on the error output, waiting at most timeoutMs for more.
    void readError(int timeoutMs);

    QProcess m_process;
    QByteArray m_err;
};

} // namespace horodial::test

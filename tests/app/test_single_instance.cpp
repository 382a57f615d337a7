// The single-copy lock: copies started at the same instant, and lock files that
// no copy can hold.
#include "TestEnvironment.h"
#include "app/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace horodial;
using horodial::test::TempDataDir;

namespace {

// Copies of the program's start, as processes that each try the lock once a
// round. A round starts with one write of a byte for every copy on the pipe they
// all wait on, so that they all wake at the same instant.
class Copies {
  public:
    // Three pipes connect the parent to the copies. "go" carries one byte per copy to start a
    // round, "said" carries each copy's answer and then its 'D', and "end" carries one byte per
    // copy to release the lock. If a pipe cannot be made, no copy is forked, and round() then
    // returns a string other than a set of answers.
    Copies(const QString& folder, int count) : m_count(count) {
        if (::pipe(m_go) != 0 || ::pipe(m_said) != 0 || ::pipe(m_end) != 0) {
            return;
        }
        // Output still buffered in the parent is flushed before forking. Otherwise each child
        // would write it again.
        std::fflush(nullptr);
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // run never returns (it ends with _exit), so a child neither records a pid nor
                // goes on forking.
                run(folder);
            }
            m_children.push_back(pid);
        }
        ::close(m_go[0]);
        ::close(m_said[1]);
        ::close(m_end[0]);
    }
    // Closing the write end of "go" makes each child's next one-byte read return 0, which ends its
    // loop and exits it. Closing "end" also frees a child still blocked waiting for its release
    // byte. Each child is then reaped before the last pipe end is closed.
    ~Copies() {
        ::close(m_go[1]); // end of the rounds
        ::close(m_end[1]);
        for (pid_t pid : m_children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        ::close(m_said[0]);
    }

    // One round: what each copy got ('A' acquired, 'R' already running, 'F'
    // failed), sorted; every copy has let go of the lock when it returns.
    std::string round() {
        // One 'g' per copy. A copy cannot answer twice before the release bytes are sent, so the
        // m_count answers read below come from m_count different copies, each of which took one
        // byte.
        const std::string all(static_cast<std::size_t>(m_count), 'g');
        if (::write(m_go[1], all.data(), all.size()) != ssize_t(all.size())) {
            return "go";
        }
        std::string answers = read();
        // The release bytes are sent only after every answer is in, so the owner keeps the lock
        // while the others try it.
        if (::write(m_end[1], all.data(), all.size()) != ssize_t(all.size())) {
            return "end";
        }
        // Each copy writes 'D' only after its SingleInstance is destroyed. Waiting for all of them
        // guarantees the lock is free before the next round. A short or wrong reply turns the
        // round into "done", which fails the check in the test.
        if (read() != std::string(static_cast<std::size_t>(m_count), 'D')) {
            return "done";
        }
        std::sort(answers.begin(), answers.end());
        return answers;
    }

  private:
    // The child side. It closes the parent's ends and then runs one try of the lock per "go" byte
    // until that pipe is closed.
    [[noreturn]] void run(const QString& folder) {
        ::close(m_go[1]);
        ::close(m_said[0]);
        ::close(m_end[1]);
        char byte = 0;
        while (::read(m_go[0], &byte, 1) == 1) {
            {
                // The inner scope destroys the instance, which lets go of the lock, before 'D' is
                // written.
                SingleInstance instance(folder);
                const SingleInstance::Result r = instance.acquire();
                const char answer = r == SingleInstance::Result::Acquired         ? 'A'
                                    : r == SingleInstance::Result::AlreadyRunning ? 'R'
                                                                                  : 'F';
                (void)!::write(m_said[1], &answer, 1);
                (void)!::read(m_end[0], &byte, 1); // hold the lock until all have answered
            }
            (void)!::write(m_said[1], "D", 1);
        }
        ::_exit(0);
    }

    std::string read() {
        std::string got;
        char buffer[64];
        // A pipe read may return fewer bytes than asked for, so this loops. It never asks for more
        // than the number still missing, so the answers of one phase cannot swallow the 'D' bytes
        // of the next. End of file or an error stops early and returns a short string.
        while (static_cast<int>(got.size()) < m_count) {
            const ssize_t n =
                ::read(m_said[0], buffer, std::min(sizeof buffer, m_count - got.size()));
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int m_count;
    int m_go[2] = {-1, -1};
    int m_said[2] = {-1, -1};
    int m_end[2] = {-1, -1};
    std::vector<pid_t> m_children;
};

} // namespace

TEST(SingleInstance, CopiesStartedInLockStepGetOneOwner) {
    constexpr int kRounds = 1000;
    constexpr int kCopies = 10;
    TempDataDir dir;
    Copies copies(dir.path(), kCopies);
    int twoOwners = 0;
    int noOwner = 0;
    for (int r = 0; r < kRounds; ++r) {
        const std::string said = copies.round();
        // The number of owners per round is counted apart from the exact check, for the summary
        // printed at the end.
        const auto owners = std::count(said.begin(), said.end(), 'A');
        twoOwners += owners > 1;
        noOwner += owners == 0;
        // Sorting puts 'A' before 'R', so a correct round reads as one 'A' followed by nine 'R'.
        EXPECT_EQ(said, "A" + std::string(kCopies - 1, 'R')) << "round " << r;
        // The owner let go: the next round starts with no lock.
        ASSERT_FALSE(QFile::exists(dir.file(QStringLiteral("horodial.lock")))) << "round " << r;
    }
    std::cout << "lock: " << kRounds << " rounds of " << kCopies << " copies in lock-step, "
              << twoOwners << " with two owners or more, " << noOwner << " with none\n";
}

TEST(SingleInstance, ALockNoCopyCanHoldIsNamedAndLeftInPlace) {
    const QString lock = QStringLiteral("horodial.lock");
    // The QLockFile of the "running copy" case is held outside its lambda, so its lock lasts
    // through acquire(). It is released at the end of every case.
    std::unique_ptr<QLockFile> running;
    struct Case {
        const char* name;
        std::function<void(const TempDataDir&)> make;
        SingleInstance::Result expected;
        const char* reason; // part of the reason given
    };
    const std::vector<Case> cases = {
        {"a folder", [&](const TempDataDir& d) { ASSERT_TRUE(QDir(d.path()).mkdir(lock)); },
         SingleInstance::Result::Failed, "dossier"},
        {"a link to itself",
         [&](const TempDataDir& d) {
             // The link points at its own name, so opening it fails with too many levels of
             // symbolic links.
             ASSERT_EQ(::symlink("horodial.lock", qPrintable(d.file(lock))), 0);
         },
         SingleInstance::Result::Failed, "ne peut pas être lu (trop de liens symboliques)."},
        {"an old file naming nobody",
         [&](const TempDataDir& d) {
             d.write(lock, "des octets quelconques");
             // Both times are set far in the past, so the file looks old as well as holding no
             // owner the lock can name.
             const utimbuf old{1000000000, 1000000000};
             ASSERT_EQ(::utime(qPrintable(d.file(lock)), &old), 0);
         },
         SingleInstance::Result::Failed, "supprimez-le si Horodial ne tourne pas"},
        {"a file just created, not yet written", [&](const TempDataDir& d) { d.write(lock, ""); },
         SingleInstance::Result::AlreadyRunning, ""},
        {"the lock of a running copy",
         [&](const TempDataDir& d) {
             running = std::make_unique<QLockFile>(d.file(lock));
             ASSERT_TRUE(running->tryLock(0));
         },
         SingleInstance::Result::AlreadyRunning, ""},
    };
    for (const Case& c : cases) {
        TempDataDir dir;
        c.make(dir);
        // An ASSERT inside a lambda returns only from that lambda, so the fatal failure is checked
        // here before the case goes on.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.name;
        struct stat before {};
        // lstat examines the link itself rather than following it, so the check also works for the
        // self-pointing link.
        ASSERT_EQ(::lstat(qPrintable(dir.file(lock)), &before), 0) << c.name;
        SingleInstance instance(dir.path());
        EXPECT_EQ(instance.acquire(), c.expected) << c.name;
        EXPECT_TRUE(instance.failure().contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << instance.failure().toStdString();
        struct stat after {};
        ASSERT_EQ(::lstat(qPrintable(dir.file(lock)), &after), 0) << c.name << " was removed";
        // The same inode number before and after shows the file was not removed and made again
        // under the same name.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name << " was replaced";
        running.reset();
    }
}

TEST(SingleInstance, ALockOfAnotherOwnerThatCannotBeReadIsNamed) {
    TempDataDir dir;
    const QString lock = dir.file(QStringLiteral("horodial.lock"));
    // The folder is opened to all users, while the lock file is readable only by its owner.
    dir.write(QStringLiteral("horodial.lock"), "1\nhorodial\n\n");
    ASSERT_EQ(::chmod(qPrintable(lock), 0600), 0);
    ASSERT_EQ(::chmod(qPrintable(dir.path()), 0777), 0);
    // Root reads any file: the lock is tried as another user, as when the file
    // belongs to someone else.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // As root, the effective user is switched to another one, so permissions apply to the
        // read.
        ASSERT_EQ(::seteuid(65534), 0);
    } else {
        // As a normal user, removing every permission bit makes the file unreadable to its owner
        // as well.
        ASSERT_EQ(::chmod(qPrintable(lock), 0), 0);
    }
    SingleInstance instance(dir.path());
    const SingleInstance::Result r = instance.acquire();
    // The message is taken before the effective user changes back, so it reflects the failed read.
    const QString failure = instance.failure();
    if (asRoot) {
        // Root is restored before any check, so the rest of the test binary runs with its first
        // user again.
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(r, SingleInstance::Result::Failed);
    EXPECT_EQ(failure, QStringLiteral("il ne peut pas être lu (permission refusée)."));
    // Acquiring the lock failed, but the file of the other owner must still be there.
    EXPECT_TRUE(QFile::exists(lock));
}

// The fakes fail the test that misuses them: a question nobody queued an answer
// for, an answer nobody asked for, a fixture file that cannot be written.
#include "FakeDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace horodial;
using namespace horodial::test;

namespace {

using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;
using Icon = Dialogs::Icon;

TEST(FakeDialogs, AnOkBoxNeedsNoAnswer) {
    FakeDialogs d;
    // An Ok-only box is answered Ok with nothing queued, and its text is still recorded.
    EXPECT_EQ(d.ask(QStringLiteral("61"), QString(), Icon::None, Buttons::Ok), Answer::Ok);
    EXPECT_EQ(d.texts(), QStringList{QStringLiteral("61")});
}

TEST(FakeDialogs, QueuedAnswersComeInOrder) {
    FakeDialogs d;
    // Queued answers are used first in, first out, so the No goes to the first question.
    d.queue(Answer::No);
    d.queue(Answer::Yes);
    EXPECT_FALSE(d.askYesNo(QStringLiteral("a?"), QString()));
    EXPECT_TRUE(d.askYesNo(QStringLiteral("b?"), QString()));
}

TEST(FakeDialogs, AQuestionWithoutAnswerFailsAndIsDeclined) {
    const struct {
        Buttons buttons;
        Answer declined;
    } cases[] = {{Buttons::YesNo, Answer::No}, {Buttons::YesNoCancel, Answer::Cancel}};
    for (const auto& c : cases) {
        FakeDialogs d;
        // Starts as Yes so the check below proves the fake set the declining answer.
        Answer a = Answer::Yes;
        EXPECT_NONFATAL_FAILURE(
            a = d.ask(QStringLiteral("Quitter ?"), QString(), Icon::Question, c.buttons),
            "unexpected question, no answer queued: Quitter ?");
        EXPECT_EQ(a, c.declined);
    }
}

TEST(FakeDialogs, AnAnswerNobodyAskedForFails) {
    // The leftover answer fails the test by the end of the block, where the fake is destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDialogs d;
            d.queue(Answer::Yes);
        },
        "1 queued answer(s) nobody asked for");
    // Answers dropped by clear() still count as unasked.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeDialogs d;
            d.queue(Answer::No);
            d.clear();
        },
        "1 queued answer(s) nobody asked for");
}

TEST(TempDataDir, AFileThatCannotBeWrittenFails) {
    TempDataDir dir;
    dir.write(QStringLiteral("fai.don"), "ab");
    EXPECT_EQ(dir.read(QStringLiteral("fai.don")), QByteArray("ab"));
    // A missing parent folder makes the write fail without aborting the test.
    EXPECT_NONFATAL_FAILURE(dir.write(QStringLiteral("no-such-folder/fai.don"), "ab"),
                            "cannot write");
    {
        // The disk is "full" past 4 bytes.
        FileSizeLimit limit(4);
        // Ten bytes pass the four-byte limit, so the write fails; the limit ends with the block.
        EXPECT_NONFATAL_FAILURE(dir.write(QStringLiteral("tarcom.don"), "0123456789"),
                                "cannot write");
    }
}

} // namespace

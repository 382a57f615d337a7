#pragma once

#include "TestEnvironment.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace horodial::test {

// Records every box asked, in order. A box with the one button OK needs no
// answer; a question takes the next answer the test queued. A question with no
// answer queued fails the test (and is answered No, or Cancel where offered), as
// does an answer still queued when the fake goes or is cleared.
class FakeDialogs final : public Dialogs {
  public:
    struct Asked {
        QString text;
        QString title; // as passed (empty = the program's name)
        Icon icon;
        Buttons buttons;
    };

    FakeDialogs() = default;
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;
    ~FakeDialogs() override { checkNoAnswerLeft(); }

    Answer ask(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        asked.append(Asked{text, title, icon, buttons});
        if (onAsk) {
            onAsk();
        }
        if (buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (answers.empty()) {
            failTest(QStringLiteral("unexpected question, no answer queued: ") + text);
            return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    // A save dialog: the next queued choice (nothing = cancelled). A save
    // dialog with no choice queued fails the test and counts as cancelled.
    std::optional<SaveAnswer> askSaveFile(const QString& title, const QString& proposed,
                                          const QStringList& filters) override {
        saveAsked.append(SaveAsked{title, proposed, filters});
        if (saveAnswers.empty()) {
            failTest(QStringLiteral("unexpected save dialog, no choice queued: ") + title);
            return std::nullopt;
        }
        auto a = saveAnswers.front();
        saveAnswers.pop_front();
        return a;
    }

    void queue(Answer a) { answers.push_back(a); }
    void queueSave(std::optional<SaveAnswer> a) { saveAnswers.push_back(std::move(a)); }
    QStringList texts() const {
        QStringList out;
        for (const auto& a : asked) {
            out << a.text;
        }
        return out;
    }
    // Forgets the boxes asked; every queued answer must have been used.
    void clear() {
        checkNoAnswerLeft();
        asked.clear();
        answers.clear();
        saveAsked.clear();
        saveAnswers.clear();
    }

    QList<Asked> asked;
    std::deque<Answer> answers;
    struct SaveAsked {
        QString title;
        QString proposed;
        QStringList filters;
    };
    QList<SaveAsked> saveAsked;
    std::deque<std::optional<SaveAnswer>> saveAnswers;
    std::function<void()> onAsk; // runs while the box is "open"

  private:
    void checkNoAnswerLeft() const {
        if (!answers.empty()) {
            failTest(QStringLiteral("%1 queued answer(s) nobody asked for").arg(answers.size()));
        }
        if (!saveAnswers.empty()) {
            failTest(QStringLiteral("%1 queued save choice(s) nobody asked for")
                         .arg(saveAnswers.size()));
        }
    }
};

} // namespace horodial::test

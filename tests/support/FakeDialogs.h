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

    void queue(Answer a) { answers.push_back(a); }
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
    }

    QList<Asked> asked;
    std::deque<Answer> answers;
    std::function<void()> onAsk; // runs while the box is "open"

  private:
    void checkNoAnswerLeft() const {
        if (!answers.empty()) {
            failTest(QStringLiteral("%1 queued answer(s) nobody asked for").arg(answers.size()));
        }
    }
};

} // namespace horodial::test

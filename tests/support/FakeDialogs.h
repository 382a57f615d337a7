#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace horodial::test {

// Records every box asked, in order, and answers from a queue. With the queue
// empty it answers Ok to an Ok box and Yes to a question.
class FakeDialogs final : public Dialogs {
  public:
    struct Asked {
        QString text;
        QString title; // as passed (empty = the program's name)
        Icon icon;
        Buttons buttons;
    };

    Answer ask(const QString& text, const QString& title, Icon icon, Buttons buttons) override {
        asked.append(Asked{text, title, icon, buttons});
        if (onAsk) {
            onAsk();
        }
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }

    void queue(Answer a) { answers.push_back(a); }
    QStringList texts() const {
        QStringList out;
        for (const auto& a : asked) {
            out << a.text;
        }
        return out;
    }
    void clear() {
        asked.clear();
        answers.clear();
    }

    QList<Asked> asked;
    std::deque<Answer> answers;
    std::function<void()> onAsk; // runs while the box is "open"
};

} // namespace horodial::test

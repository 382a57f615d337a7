#pragma once

#include <QString>

namespace horodial {

// Every message box and question of the program goes through this interface.
class Dialogs {
  public:
    enum class Icon { None, Question, Warning, Information, Critical };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // Shows the box and returns the button pressed. An empty title shows the
    // program's name.
    virtual Answer ask(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;

    void inform(const QString& text, const QString& title = QString(), Icon icon = Icon::None) {
        ask(text, title, icon, Buttons::Ok);
    }
    bool askYesNo(const QString& text, const QString& title, Icon icon = Icon::Question) {
        return ask(text, title, icon, Buttons::YesNo) == Answer::Yes;
    }

    static QString programTitle() { return QStringLiteral("Horodial"); }
};

} // namespace horodial

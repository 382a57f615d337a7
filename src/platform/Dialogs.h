#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

    // The file chosen in a save dialog and the name filter selected in it.
    struct SaveAnswer {
        QString path;
        QString filter;
    };
    // Asks for a file to write: proposed is the path offered first, filters
    // the name filters ("CSV (*.csv)"), the first selected. An existing file is
    // confirmed by the dialog before it is chosen. Nothing when the user cancels.
    virtual std::optional<SaveAnswer> askSaveFile(const QString& title, const QString& proposed,
                                                  const QStringList& filters) = 0;

    void inform(const QString& text, const QString& title = QString(), Icon icon = Icon::None) {
        ask(text, title, icon, Buttons::Ok);
    }
    bool askYesNo(const QString& text, const QString& title, Icon icon = Icon::Question) {
        return ask(text, title, icon, Buttons::YesNo) == Answer::Yes;
    }

    static QString programTitle() { return QStringLiteral("Horodial"); }
};

} // namespace horodial

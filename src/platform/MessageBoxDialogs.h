#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace horodial {

// Message boxes shown with QMessageBox and the save dialog with QFileDialog,
// modal over the active window.
class MessageBoxDialogs final : public Dialogs {
  public:
    Answer ask(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    std::optional<SaveAnswer> askSaveFile(const QString& title, const QString& proposed,
                                          const QStringList& filters) override;
};

} // namespace horodial

#pragma once

#include "platform/Dialogs.h"

class QWidget;

namespace horodial {

// Message boxes shown with QMessageBox, modal over the active window.
class MessageBoxDialogs final : public Dialogs {
  public:
    Answer ask(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
};

} // namespace horodial

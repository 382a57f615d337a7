#pragma once

#include <QGroupBox>

namespace horodial {

// The tips panel "Astuces", shown in place of the history while a finished
// connection waits to be recorded.
class TipsFrame : public QGroupBox {
    Q_OBJECT

  public:
    explicit TipsFrame(QWidget* parent = nullptr);
    // The tips from the top, the last two on one line (left and right).
    static QStringList tips();
};

} // namespace horodial

#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QShowEvent;
class QPushButton;

namespace horodial {

class Dialogs;

// The blocking panel: the user blocks, or unblocks, the questions that ask to
// associate a connection that has no association. The setting is kept in
// assoc.don.
class BlockingFrame : public QFrame {
    Q_OBJECT

  public:
    BlockingFrame(Dialogs& dialogs, QString apppath, QWidget* parent = nullptr);

    // Shows the texts and the button of the state stored now (the panel itself
    // is shown by the caller).
    void prepare();

    void Command21_Click(); // "Bloquer la demande"
    void Command19_Click(); // "Débloquer la demande"
    void Command20_Click(); // "Fermer"

    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* Command21 = nullptr;
    QPushButton* Command19 = nullptr;
    QPushButton* Command20 = nullptr;

  protected:
    // Shown over everything else of the window, the last-connection strip included.
    void showEvent(QShowEvent* event) override;

  private:
    void store(bool blocked);

    Dialogs& m_dialogs;
    QString m_apppath;
};

} // namespace horodial

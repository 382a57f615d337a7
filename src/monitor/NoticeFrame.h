#pragma once

#include <QFrame>

class QLabel;

namespace horodial {

// The notice of an automatic recording: "Horodial vient d'enregistrer une
// connexion de :", the duration and the plan. It lies at the entry panel's place,
// so it is seen once the recording has closed the panel; a click on it asks for
// the last-connection strip in front.
class NoticeFrame : public QFrame {
    Q_OBJECT

  public:
    explicit NoticeFrame(QWidget* parent = nullptr);

    void setDuration(const QString& text); // Label73
    void setPlan(const QString& text);     // Label79: "Avec : " and the plan's name
    QString duration() const;
    QString plan() const;

  Q_SIGNALS:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QLabel* Label73 = nullptr;
    QLabel* Label79 = nullptr;
};

} // namespace horodial

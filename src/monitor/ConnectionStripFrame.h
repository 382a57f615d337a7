#pragma once

#include "monitor/StripPictures.h"

#include <QFrame>

#include <array>

class QLabel;

namespace horodial {

// The last-connection strip at the top of the main window, read from left to
// right: the heading ("Depuis :", then "Dernière : "), the duration, "de :", the
// start, "à :", the end (" En cours" while connected), while connected the
// bytes received and sent so far (the rates as its tooltip) and, at the right
// end, the three pictures of StripPictures laid on one another.
class ConnectionStripFrame : public QFrame {
    Q_OBJECT

  public:
    explicit ConnectionStripFrame(QWidget* parent = nullptr);

    void setHeading(const QString& text);  // Label13
    void setDuration(const QString& text); // Label23
    void setStart(const QString& text);    // Label21
    void setEnd(const QString& text);      // Label22
    // The volume so far and its tooltip; an empty text shows nothing.
    void setVolume(const QString& text, const QString& tip);
    void showPictures(const StripPictures& pictures);

    QString heading() const;
    QString duration() const;
    QString start() const;
    QString end() const;
    QString volume() const; // the whole text, however much of it is shown
    QString volumeTip() const;
    // The label that holds one picture.
    QLabel* picture(StripPictures::Picture p) const { return m_images[p]; }
    // The picture the user sees: the front-most shown one.
    QLabel* seenPicture() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* Label13 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* m_volume = nullptr;
    QString m_volumeText; // shown as far as the label's width allows
    void fitVolume();
    std::array<QLabel*, 3> m_images{}; // Image1, Image2, Image3
};

} // namespace horodial

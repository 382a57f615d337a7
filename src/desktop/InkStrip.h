#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace horodial {

// A borderless drawing area that shows one line of text, each character in its
// own colour, drawn character by character from the left edge. Empty until the
// first text is given; what it shows is kept when it is painted again.
class InkStrip : public QWidget {
    Q_OBJECT

  public:
    explicit InkStrip(QWidget* parent = nullptr);

    // Clears the area and draws the text; colours holds one colour a character.
    void draw(const QString& text, std::vector<QColor> colours);
    void clear();

    const QString& text() const { return m_text; }
    const std::vector<QColor>& colours() const { return m_colours; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
    std::vector<QColor> m_colours;
};

} // namespace horodial

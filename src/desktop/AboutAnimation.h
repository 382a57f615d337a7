#pragma once

#include <QString>

#include <vector>

namespace horodial {

// Where the About window opens for a screen class, in twips from the screen's
// top left corner.
struct TwipsPlace {
    int left = 0;
    int top = 0;
    bool operator==(const TwipsPlace&) const = default;
};
TwipsPlace aboutPlace(int resol);

// The two animated texts of the About window, moved by its 100 ms timer:
// a sweep that turns the version text from black to white character by
// character and back, and one green letter that runs to and fro along the
// credit name, a step every second tick. The state lives as long as the
// program: a window opened again goes on where the last one stopped.
class AboutAnimation {
  public:
    enum class Ink { Black, White, Green };

    explicit AboutAnimation(QString creditName);

    // The program's one state, over the product's credit name: every About
    // window of a run of the program goes on from where the last one stopped.
    static AboutAnimation& programState();

    static QString versionText();
    const QString& creditName() const { return m_name; }

    // One timer tick. Returns true when the credit name was drawn again (every
    // second tick); the version text is drawn again at every tick.
    bool tick();

    // The ink of each character, as last drawn.
    std::vector<Ink> versionInks() const;
    std::vector<Ink> nameInks() const;

    int sweep() const { return m_p; }      // characters swept so far
    int colourFlag() const { return m_f; } // 1: the sweep paints black
    int tickParity() const { return m_t; } // 1: the name waits this tick
    int highlight() const { return m_q; }  // the green letter's position, 1-based
    int direction() const { return m_d; }  // 0 forward, 1 backward

  private:
    QString m_name;
    int m_p = 0;
    int m_f = 0;
    int m_t = 0;
    int m_q = 0;
    int m_d = 0;
};

} // namespace horodial

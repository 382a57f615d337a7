#pragma once

#include "platform/Tray.h"

#include <QStringList>

namespace horodial::test {

// Keeps the icon's state and every tip it was added with; clicks are sent by the
// test through click().
class FakeTray final : public Tray {
  public:
    void add(const QString& tip) override {
        shown = true;
        tips.append(tip);
        ++adds;
    }
    void remove() override {
        shown = false;
        ++removes;
    }
    bool isShown() const override { return shown; }
    bool available() const override { return hasArea; }
    void setTip(const QString& tip) override { tips.append(tip); }
    void setMenu(QMenu* given) override { menu = given; }

    void click(int code) { emit clicked(code); }
    // A notification area comes after the start.
    void appear() {
        hasArea = true;
        emit areaAppeared();
    }
    QString tip() const { return tips.isEmpty() ? QString() : tips.last(); }

    bool shown = false;
    bool hasArea = true;
    int adds = 0;
    int removes = 0;
    QMenu* menu = nullptr; // the menu the notification area opens itself
    QStringList tips;
};

} // namespace horodial::test

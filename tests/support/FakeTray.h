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
    void setClickHandler(std::function<void(int)> h) override { handler = std::move(h); }
    void popUp(QMenu* menu) override {
        poppedUp = menu;
        ++popUps;
    }

    void click(int code) {
        if (handler) {
            handler(code);
        }
    }
    QString tip() const { return tips.isEmpty() ? QString() : tips.last(); }

    bool shown = false;
    bool hasArea = true;
    int adds = 0;
    int removes = 0;
    int popUps = 0;
    QMenu* poppedUp = nullptr;
    QStringList tips;
    std::function<void(int)> handler;
};

} // namespace horodial::test

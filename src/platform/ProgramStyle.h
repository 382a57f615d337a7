#pragma once

#include <QProxyStyle>

namespace horodial {

// The program's style: the system's style in every respect, except for the
// picture the toolkit's own styles give the menu bar's extension button. Those
// styles name it by file, and a picture named by file has the toolkit load every
// image plugin of the system to probe its format, on the way to the first
// window. Here it is read as the PNG it is, and only once it is shown. And
// Enter presses the push button that has the focus, in every window, as Space does.
// Menus keep their letters for the keyboard but draw them without an underline.
class ProgramStyle final : public QProxyStyle {
    Q_OBJECT

  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    using QProxyStyle::polish;
};

} // namespace horodial

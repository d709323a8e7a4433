#pragma once

#include <QProxyStyle>

// The desktop's style with one change: the picture of a menu bar's extension button, which
// every menu bar asks for when created but draws only when its menus do not fit, is read
// from its file when first drawn. Reading it loads the image-format plugins, work that would
// otherwise come before the main window is first shown.
class DeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

/*
 * Puts off loading the icon of the toolbar extension button until something draws it, measures it
 * or asks whether it is null. For that picture standardIcon returns a QIcon that owns a
 * DeferredIconEngine, which fetches the real icon from the base style once and forwards requests
 * to it; other pictures go straight to QProxyStyle.
 */
#include "ui/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Stands for one of a style's pictures and asks the style for it at its first use.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(QStyle* style, QStyle::StandardPixmap picture)
      : style_(style), picture_(picture) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  // A copy made before the first use loads the icon for itself; a later one carries the loaded
  // icon along.
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  // loaded_ is set even when the style is already destroyed and style_ is null, so the icon then
  // stays empty and is not asked for again.
  QIcon& icon() {
    if (!loaded_ && style_) icon_ = style_->standardIcon(picture_);
    loaded_ = true;
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap picture_;
  bool loaded_ = false;
  QIcon icon_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap picture, const QStyleOption* option,
                                      const QWidget* widget) const {
  if (picture == SP_ToolBarHorizontalExtensionButton)
    return QIcon(new DeferredIconEngine(baseStyle(), picture));
  return QProxyStyle::standardIcon(picture, option, widget);
}

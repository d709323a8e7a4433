/*
 * Compares DeferredIconStyle with a plain Fusion style built alongside it: for three standard
 * pictures, both must give icons of the same actual size and identical pixels at 8, 16 and 32.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <memory>

#include "ui/DeferredIconStyle.h"

namespace {

QImage imageOf(const QIcon& icon, int side) {
  // Both sides are brought to one pixel format, so the comparison depends on the picture and not
  // on how each icon stores it.
  return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(DeferredIconStyle, HandsOutTheDesktopStylesPicturesAtEverySize) {
  std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
  DeferredIconStyle deferred(QStyleFactory::create(QStringLiteral("Fusion")));
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                             QStyle::SP_DialogOpenButton,
                                             QStyle::SP_MessageBoxWarning};
  for (const QStyle::StandardPixmap picture : pictures) {
    SCOPED_TRACE(picture);
    const QIcon expected = plain->standardIcon(picture);
    const QIcon given = deferred.standardIcon(picture);
    // Stops here if Fusion has no such icon, since two empty icons would compare equal below.
    ASSERT_FALSE(expected.isNull());
    EXPECT_FALSE(given.isNull());
    for (const int side : {8, 16, 32}) {
      SCOPED_TRACE(side);
      EXPECT_EQ(given.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
      EXPECT_EQ(imageOf(given, side), imageOf(expected, side));
    }
  }
}

}  // namespace

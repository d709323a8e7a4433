#include "ui/WindowPlacement.h"

#include <algorithm>

QPoint placeWindow(const QRect& area, const QSize& frame) {
  const QPoint centred = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
  // The right and bottom edges are kept inside first, so the top-left clamp wins when the
  // frame is larger than the area.
  const int x =
      std::max(area.left(), std::min(centred.x(), area.left() + area.width() - frame.width()));
  const int y =
      std::max(area.top(), std::min(centred.y(), area.top() + area.height() - frame.height()));
  return {x, y};
}

QSize clientSizeFor(const QSize& outer, const QMargins& frame) {
  return {std::max(0, outer.width() - frame.left() - frame.right()),
          std::max(0, outer.height() - frame.top() - frame.bottom())};
}

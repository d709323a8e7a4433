#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window's frame goes on a screen's available area: centred, moved in to lie
// wholly inside when it fits, and with its top-left corner (title bar, menu) inside when it
// does not, so no scale or screen size can put the window's controls out of reach.
QPoint placeWindow(const QRect& area, const QSize& frame);

// The client size that gives a window of this outer size inside a frame with these margins
// (title bar and borders); with no frame the client is the whole window.
QSize clientSizeFor(const QSize& outer, const QMargins& frame);

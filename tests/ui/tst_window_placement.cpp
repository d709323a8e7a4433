#include <gtest/gtest.h>

#include <QGroupBox>

#include "RadioFixture.h"
#include "ui/WindowPlacement.h"

namespace {

TEST(WindowPlacement, TheFrameLiesInsideTheAreaOrKeepsItsTopLeftCornerThere) {
  const struct {
    QRect area;
    QSize frame;
    QPoint expected;
  } cases[] = {
      // Room to spare: centred (a rectangle's centre rounds up and left).
      {{0, 0, 1280, 1024}, {803, 612}, {238, 205}},
      {{0, 28, 1280, 996}, {803, 612}, {238, 219}},
      // A second screen to the right.
      {{1280, 0, 1920, 1080}, {800, 600}, {1839, 239}},
      // Exactly the area.
      {{0, 0, 803, 612}, {803, 612}, {0, 0}},
      // Too large at 200 % on 1280×1024: the corner stays at the area's, never above or left.
      {{0, 0, 640, 512}, {803, 612}, {0, 0}},
      {{0, 14, 640, 498}, {803, 612}, {0, 14}},
      // Too wide only: left edge at the area's, still centred vertically.
      {{0, 0, 700, 1000}, {803, 600}, {0, 199}},
      {{-1024, 0, 640, 512}, {803, 300}, {-1024, 105}},
  };
  for (const auto& c : cases) {
    const QPoint at = placeWindow(c.area, c.frame);
    EXPECT_EQ(at, c.expected) << c.area.x() << "," << c.area.y() << " " << c.area.width() << "x"
                              << c.area.height();
    EXPECT_GE(at.x(), c.area.left());
    EXPECT_GE(at.y(), c.area.top());
  }
}

TEST(WindowPlacement, TheClientIsTheDesignedSizeLessTheFrame) {
  const struct {
    QMargins frame;
    QSize client;
  } cases[] = {
      {{0, 0, 0, 0}, {803, 586}},   // no window manager: the client is the window
      {{1, 24, 1, 1}, {801, 561}},  // a title bar and thin borders (Openbox)
      {{8, 31, 8, 8}, {787, 547}},  // thick borders
      {{0, 700, 0, 0}, {803, 0}},   // a frame larger than the window leaves no client
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clientSizeFor({803, 586}, c.frame), c.client)
        << c.frame.left() << "," << c.frame.top() << "," << c.frame.right() << ","
        << c.frame.bottom();
  }
}

class WindowSize : public RadioFixture {};

TEST_F(WindowSize, TheWindowCannotBeMadeSmallerThanItsControlsNeed) {
  window->show();
  const QSize designed = window->size();
  window->resize(300, 200);
  EXPECT_EQ(window->size(), designed);
  // Every group of the first page still lies wholly inside the page.
  for (const QGroupBox* group :
       {window->channelGroup, window->powerBroadcastGroup, window->serialGroup}) {
    EXPECT_TRUE(window->radioParametersPage->rect().contains(group->geometry()))
        << group->objectName().toStdString();
  }
  window->resize(designed + QSize(100, 50));
  EXPECT_EQ(window->size(), designed + QSize(100, 50)) << "larger is still allowed";
}

}  // namespace

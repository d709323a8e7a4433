#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/QtTimer.h"
#include "support/FakeMessageBoxes.h"
#include "support/VirtualClock.h"

namespace {

struct Log {
  std::vector<std::pair<std::string, int64_t>> ticks;
};

std::unique_ptr<Timer> makeTimer(VirtualClock& clock, Log& log, const std::string& name,
                                 int interval) {
  auto timer = clock.createTimer();
  timer->setInterval(interval);
  timer->setOnTick([&log, &clock, name] { log.ticks.push_back({name, clock.now()}); });
  return timer;
}

TEST(VirtualClock, FiresDueTimersInTimeOrder) {
  VirtualClock clock;
  Log log;
  auto fast = makeTimer(clock, log, "fast", 300);
  auto slow = makeTimer(clock, log, "slow", 800);
  fast->setEnabled(true);
  slow->setEnabled(true);
  clock.advance(1000);
  EXPECT_EQ(log.ticks, (std::vector<std::pair<std::string, int64_t>>{
                           {"fast", 300}, {"fast", 600}, {"slow", 800}, {"fast", 900}}));
  EXPECT_EQ(clock.now(), 1000);
}

TEST(VirtualClock, EnablingAnEnabledTimerKeepsItsIntervalButReEnablingRestartsIt) {
  VirtualClock clock;
  Log log;
  auto t = makeTimer(clock, log, "t", 800);
  t->setEnabled(true);
  clock.advance(500);
  t->setEnabled(true);  // no restart: still due at 800
  clock.advance(400);
  ASSERT_EQ(log.ticks.size(), 1u);
  EXPECT_EQ(log.ticks[0].second, 800);
  t->setEnabled(false);
  t->setEnabled(true);  // restart at 900: due at 1700
  clock.advanceTo(1699);
  EXPECT_EQ(log.ticks.size(), 1u);
  clock.advanceTo(1700);
  EXPECT_EQ(log.ticks.size(), 2u);
}

TEST(VirtualClock, ADisabledTimerNeverTicks) {
  VirtualClock clock;
  Log log;
  auto t = makeTimer(clock, log, "t", 100);
  clock.advance(1000);
  t->setEnabled(true);
  t->setEnabled(false);
  clock.advance(1000);
  EXPECT_TRUE(log.ticks.empty());
}

// Inside a box held open by one timer's handler the other timers keep ticking, while the
// timer that opened it drops its own ticks and resumes on its schedule afterwards.
TEST(VirtualClock, ABoxHeldOpenLetsOtherTimersTickButNotItsOwner) {
  VirtualClock clock;
  FakeMessageBoxes boxes(clock);
  Log log;
  auto poll = makeTimer(clock, log, "poll", 100);
  auto owner = clock.createTimer();
  owner->setInterval(800);
  owner->setOnTick([&] {
    log.ticks.push_back({"owner", clock.now()});
    if (log.ticks.size() < 20) boxes.warning("held");
  });
  boxes.expect(BoxKind::Warning, "held", 2000);
  poll->setEnabled(true);
  owner->setEnabled(true);
  clock.advance(3300);
  std::vector<int64_t> ownerTicks;
  int pollTicksDuringBox = 0;
  for (const auto& [name, at] : log.ticks) {
    if (name == "owner") ownerTicks.push_back(at);
    if (name == "poll" && at > 800 && at <= 2800) ++pollTicksDuringBox;
  }
  EXPECT_EQ(ownerTicks, (std::vector<int64_t>{800, 3200}));
  EXPECT_EQ(pollTicksDuringBox, 20);
}

TEST(FakeMessageBoxes, RecordsKindTextAndOpeningTime) {
  VirtualClock clock;
  FakeMessageBoxes boxes(clock);
  clock.advance(250);
  boxes.expect(BoxKind::Error, "e", 100);
  boxes.error("e");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Error);
  EXPECT_EQ(boxes.shown()[0].openedAt, 250);
  EXPECT_EQ(clock.now(), 350) << "the box stays open for its hold time";
  EXPECT_EQ(boxes.outstanding(), 0);
}

// The production timers behave like the virtual ones: a timer does not re-enter its own
// handler from a nested loop, while the other timers keep ticking there.
TEST(QtTimer, DoesNotReEnterItsOwnHandlerFromANestedLoop) {
  QtTimerFactory factory;
  auto owner = factory.createTimer();
  auto other = factory.createTimer();
  int ownerEntries = 0;
  int depth = 0;
  int maxDepth = 0;
  int otherTicksInsideNestedLoop = 0;
  owner->setInterval(20);
  other->setInterval(20);
  other->setOnTick([&] {
    if (depth > 0) ++otherTicksInsideNestedLoop;
  });
  owner->setOnTick([&] {
    ++ownerEntries;
    maxDepth = std::max(maxDepth, ++depth);
    if (ownerEntries == 1) {
      QEventLoop loop;
      QTimer::singleShot(200, &loop, &QEventLoop::quit);
      loop.exec();
    }
    --depth;
  });
  owner->setEnabled(true);
  other->setEnabled(true);
  owner->setEnabled(true);
  EXPECT_TRUE(owner->enabled());
  QElapsedTimer elapsed;
  elapsed.start();
  while (ownerEntries < 3 && elapsed.elapsed() < 5000) {
    QEventLoop spin;
    QTimer::singleShot(10, &spin, &QEventLoop::quit);
    spin.exec();
  }
  EXPECT_EQ(maxDepth, 1);
  EXPECT_GE(ownerEntries, 3);
  // Under load Qt drops the ticks a busy machine missed, so only one is certain in 200 ms.
  EXPECT_GE(otherTicksInsideNestedLoop, 1);
  owner->setEnabled(false);
  EXPECT_FALSE(owner->enabled());
}

}  // namespace

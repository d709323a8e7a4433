#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/MessageBoxes.h"

class VirtualClock;

// Stands in for modal boxes. Each box must be announced with expect(); it then stays
// "open" for the announced virtual time while the clock keeps firing timers inside it.
// A box nobody expected, or a different one, fails the running test.
class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Box {
    BoxKind kind;
    QString text;
    int64_t openedAt;
  };

  explicit FakeMessageBoxes(VirtualClock& clock) : clock_(clock) {}

  void expect(BoxKind kind, const QString& text, int64_t holdMs = 0);
  void show(BoxKind kind, const QString& text) override;

  // Expected boxes that have not opened yet.
  int outstanding() const { return static_cast<int>(expected_.size()); }
  // Every box shown, in order.
  const std::vector<Box>& shown() const { return shown_; }
  // Boxes open right now (nested inside each other).
  int openCount() const { return open_; }

  // Runs as each box opens, before its time passes: a test looks at the window there.
  std::function<void(const Box&)> onOpen;

 private:
  struct Expected {
    BoxKind kind;
    QString text;
    int64_t holdMs;
  };

  VirtualClock& clock_;
  std::deque<Expected> expected_;
  std::vector<Box> shown_;
  int open_ = 0;
};

const char* boxKindName(BoxKind kind);

#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ModalDialogs.h"

class VirtualClock;

// Stands in for modal dialogs, as FakeMessageBoxes does for boxes. Each showing must be
// announced with expect(); the dialog is then shown and stays "open" for the announced
// virtual time while the clock keeps firing timers, and the user's steps (pressing the
// dialog's buttons, picking items) run at their times inside. When the time is up the user
// closes it with its close box, unless a step closed it first. A showing nobody expected
// fails the running test.
class FakeModalDialogs : public ModalDialogs {
 public:
  struct UserStep {
    int64_t atMs;  // after the dialog opened; a box open at that time delays the step
    std::function<void()> action;
  };
  struct Showing {
    QString title;
    int64_t openedAt;
    int64_t closedAt;
    int result;
  };

  explicit FakeModalDialogs(VirtualClock& clock) : clock_(clock) {}

  void expect(int64_t holdMs, std::vector<UserStep> steps = {});
  int exec(QDialog& dialog) override;

  // Expected showings that have not happened yet.
  int outstanding() const { return static_cast<int>(expected_.size()); }
  // Every showing that has ended, in order.
  const std::vector<Showing>& shown() const { return shown_; }
  bool isOpen() const { return open_ > 0; }

 private:
  struct Expected {
    int64_t holdMs;
    std::vector<UserStep> steps;
  };

  void runUntil(int64_t t);

  VirtualClock& clock_;
  std::deque<Expected> expected_;
  std::vector<Showing> shown_;
  int open_ = 0;
};

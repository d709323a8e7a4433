/*
 * Timers add themselves to the clock's list, and advanceTo() keeps picking the earliest one due by
 * the target, sets the time to its due moment and ticks it. Equal due times go by sequence number,
 * so the timer scheduled first fires first. The list holds raw pointers: a timer takes itself out
 * when destroyed, and a clock that dies first detaches those that remain.
 */
#include "support/VirtualClock.h"

#include <algorithm>
#include <stdexcept>

class VirtualClock::VirtualTimer : public Timer {
 public:
  explicit VirtualTimer(VirtualClock& clock) : clock_(&clock) { clock.timers_.push_back(this); }
  ~VirtualTimer() override {
    if (!clock_) return;
    auto& list = clock_->timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  void setInterval(int ms) override {
    interval_ = ms;
    if (enabled_) schedule();
  }
  int interval() const override { return interval_; }
  void setEnabled(bool on) override {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) schedule();
  }
  bool enabled() const override { return enabled_; }

  void schedule() {
    due_ = clock_->now_ + interval_;
    sequence_ = clock_->nextSequence_++;
  }

  void tick() {
    // The due time moves on before the handler runs and even when the tick is dropped; otherwise a
    // nested advance would find this timer due again without end.
    due_ += interval_;
    sequence_ = clock_->nextSequence_++;
    if (running_) return;
    running_ = true;
    fire();
    running_ = false;
  }

  void detach() { clock_ = nullptr; }

  VirtualClock* clock_;
  int interval_ = 1000;
  bool enabled_ = false;
  bool running_ = false;
  int64_t due_ = 0;
  uint64_t sequence_ = 0;
};

VirtualClock::VirtualClock() = default;

VirtualClock::~VirtualClock() {
  for (VirtualTimer* t : timers_) t->detach();
}

std::unique_ptr<Timer> VirtualClock::createTimer() {
  return std::make_unique<VirtualTimer>(*this);
}

VirtualClock::VirtualTimer* VirtualClock::nextDue(int64_t limit) const {
  VirtualTimer* best = nullptr;
  for (VirtualTimer* t : timers_) {
    // An interval of zero would leave due_ where it is after a tick, and advanceTo() would never
    // finish.
    if (!t->enabled_ || t->interval_ <= 0 || t->due_ > limit) continue;
    if (!best || t->due_ < best->due_ || (t->due_ == best->due_ && t->sequence_ < best->sequence_))
      best = t;
  }
  return best;
}

void VirtualClock::advance(int64_t ms) {
  advanceTo(now_ + ms);
}

void VirtualClock::advanceTo(int64_t t) {
  if (t < now_) throw std::logic_error("the virtual clock cannot go back");
  while (VirtualTimer* timer = nextDue(t)) {
    now_ = std::max(now_, timer->due_);
    timer->tick();
  }
  // A handler may have carried the clock past t, and that later time stands.
  now_ = std::max(now_, t);
}

#pragma once

#include <cstdint>
#include <vector>

#include "platform/Timer.h"

// A time machine for timers: advance() fires due timers in time order, one tick at a time.
// A handler may advance the clock again (a modal box held open), and the other timers keep
// firing inside; like Qt, a timer whose own handler is still running drops its ticks.
class VirtualClock : public TimerFactory {
 public:
  VirtualClock();
  ~VirtualClock() override;

  std::unique_ptr<Timer> createTimer() override;

  int64_t now() const { return now_; }
  void advance(int64_t ms);
  void advanceTo(int64_t t);

 private:
  class VirtualTimer;
  friend class VirtualTimer;

  VirtualTimer* nextDue(int64_t limit) const;

  int64_t now_ = 0;
  uint64_t nextSequence_ = 0;
  std::vector<VirtualTimer*> timers_;
};

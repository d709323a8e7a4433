#pragma once

#include "platform/Timer.h"

// Timers on the Qt event loop; Qt itself keeps a timer from re-entering its own handler.
class QtTimerFactory : public TimerFactory {
 public:
  std::unique_ptr<Timer> createTimer() override;
};

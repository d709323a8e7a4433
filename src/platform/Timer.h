#pragma once

#include <functional>
#include <memory>

// An interval timer with the toolkit's semantics: enabling an enabled timer keeps its
// running interval, disabling and enabling again restarts it, and a tick that falls due
// while the timer's own handler is still running (inside a modal loop) is dropped, while
// the other timers keep ticking.
class Timer {
 public:
  virtual ~Timer() = default;

  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool enabled() const = 0;

  void setOnTick(std::function<void()> handler) { onTick_ = std::move(handler); }

 protected:
  void fire() {
    if (onTick_) onTick_();
  }

 private:
  std::function<void()> onTick_;
};

class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> createTimer() = 0;
};

/*
 * Puts a QTimer behind the Timer interface: each timeout calls fire(), which runs the handler
 * given to setOnTick(). The class is local to this file, so timers come from the factory.
 */
#include "platform/QtTimer.h"

#include <QTimer>

namespace {

class QtTimer : public Timer {
 public:
  QtTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
  }

  void setInterval(int ms) override { timer_.setInterval(ms); }
  int interval() const override { return timer_.interval(); }

  void setEnabled(bool on) override {
    // QTimer::start() on a running timer restarts its interval, so enabling twice would otherwise
    // put off the next tick.
    if (on == timer_.isActive()) return;
    if (on)
      timer_.start();
    else
      timer_.stop();
  }
  bool enabled() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer() {
  return std::make_unique<QtTimer>();
}

#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace sim {
class ModemEngine;
class PtyModemServer;
}  // namespace sim

// The simulated modem served on a pseudo-terminal from a thread of this process, so the
// demo needs no device and leaves nothing behind when the program ends.
class DemoModem {
 public:
  DemoModem();
  ~DemoModem();

  // Starts serving; false with a reason when no pseudo-terminal could be had.
  bool start(QString* error);
  // The device path the tool opens as COM1.
  QString devicePath() const;

 private:
  std::unique_ptr<sim::ModemEngine> engine_;
  std::unique_ptr<sim::PtyModemServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

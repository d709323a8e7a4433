#include <atomic>
#include <thread>

#include "DemoModem.h"
#include "engine/ModemEngine.h"
#include "pty/PtyModemServer.h"

// The pseudo-terminal is a device like any other: the system's source and backend serve it.
struct DemoModem::Served {
  sim::ModemEngine engine;
  std::unique_ptr<sim::PtyModemServer> server;
  std::atomic<bool> stop{false};
  std::thread thread;

  ~Served() {
    stop = true;
    if (server) server->wake();
    if (thread.joinable()) thread.join();
    if (server) server->stop();
  }
};

DemoModem::DemoModem() = default;

DemoModem::~DemoModem() = default;

bool DemoModem::start(QString* error) {
  served_ = std::make_unique<Served>();
  // Idle, the modem waits on its line alone: the program is woken only by its own timers.
  sim::PtyServerOptions options;
  options.idleWaitMs = 60 * 1000;
  served_->server = std::make_unique<sim::PtyModemServer>(served_->engine, options);
  std::string reason;
  if (!served_->server->start(&reason)) {
    *error = QString::fromStdString(reason);
    served_.reset();
    return false;
  }
  Served* served = served_.get();
  served_->thread = std::thread([served] { served->server->runUntil(served->stop); });
  return true;
}

QString DemoModem::devicePath() const {
  return served_ ? QString::fromStdString(served_->server->slavePath()) : QString();
}

SerialDeviceSource& DemoModem::devices(SerialDeviceSource& system) {
  return system;
}

SerialBackend& DemoModem::backend(SerialBackend& system) {
  return system;
}

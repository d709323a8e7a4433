#include "DemoModem.h"

#include "engine/ModemEngine.h"
#include "pty/PtyModemServer.h"

DemoModem::DemoModem() : engine_(std::make_unique<sim::ModemEngine>()) {}

DemoModem::~DemoModem() {
  stop_ = true;
  if (server_) server_->wake();
  if (thread_.joinable()) thread_.join();
  if (server_) server_->stop();
}

bool DemoModem::start(QString* error) {
  // Idle, the modem waits on its line alone: the program is woken only by its own timers.
  sim::PtyServerOptions options;
  options.idleWaitMs = 60 * 1000;
  server_ = std::make_unique<sim::PtyModemServer>(*engine_, options);
  std::string reason;
  if (!server_->start(&reason)) {
    *error = QString::fromStdString(reason);
    return false;
  }
  thread_ = std::thread([this] { server_->runUntil(stop_); });
  return true;
}

QString DemoModem::devicePath() const {
  return server_ ? QString::fromStdString(server_->slavePath()) : QString();
}

/*
 * Runs the demo modem by direct calls on the caller's thread, with no device behind it. start()
 * creates one Served object, which adds its own entry to the system's device list and answers port
 * 1 itself; other paths and ports are passed on to the system. devices() and backend() give it the
 * system objects to pass on to, and return those unchanged while nothing is started.
 */
#include <QElapsedTimer>

#include "DemoModem.h"
#include "engine/ModemEngine.h"
#include "link/SimulatedModemLink.h"

namespace {

const char* const kDevicePath = "dravlin-demo";
const char* const kDescription = "simulated KD-MW806";

}  // namespace

// COM1 goes to the simulated link, every other COM to the system. The link works out what
// the wire carried whenever it is called, from the time since the demo began, so the
// window's 100 ms reception poll is all it needs to advance.
struct DemoModem::Served : SerialDeviceSource, SerialBackend {
  // The link is built from the engine and reads the clock through its callback, so both stand
  // before it: members are built in this order and destroyed in reverse.
  sim::ModemEngine engine;
  QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  sim::SimulatedModemLink link{[this] { return clock.elapsed(); }, engine, 1};
  // Not owned, and null until devices() and backend() set them; calls for other paths or ports
  // need them set.
  SerialDeviceSource* systemDevices = nullptr;
  SerialBackend* system = nullptr;

  QList<SerialDevice> devices() override {
    QList<SerialDevice> all = systemDevices->devices();
    SerialDevice demo = SerialDevice::atPath(QString::fromLatin1(kDevicePath));
    demo.identity = demo.path;
    demo.description = QString::fromLatin1(kDescription);
    all.append(demo);
    return all;
  }
  bool exists(const QString& path) override {
    return path == QLatin1String(kDevicePath) || systemDevices->exists(path);
  }
  PortFacts facts(const QString& path) override {
    if (path != QLatin1String(kDevicePath)) return systemDevices->facts(path);
    PortFacts facts;
    facts.exists = facts.readable = facts.writable = true;
    return facts;
  }

  SerialBackend& on(int port) { return port == 1 ? static_cast<SerialBackend&>(link) : *system; }
  int open(int port) override { return on(port).open(port); }
  int close(int port) override { return on(port).close(port); }
  int baud(int port, int speedCode) override { return on(port).baud(port, speedCode); }
  int ioctl(int port, int speedCode, int mode) override {
    return on(port).ioctl(port, speedCode, mode);
  }
  int write(int port, const char* buf, int len) override { return on(port).write(port, buf, len); }
  int read(int port, char* buf, int len) override { return on(port).read(port, buf, len); }
  int iqueue(int port) override { return on(port).iqueue(port); }
};

DemoModem::DemoModem() = default;

// Defaulted here and not in the header, because unique_ptr can delete Served only where its
// definition is known.
DemoModem::~DemoModem() = default;

bool DemoModem::start(QString*) {
  // What devices() and backend() return refers to this object, so it is valid only until another
  // start() or the end of the DemoModem.
  served_ = std::make_unique<Served>();
  return true;
}

QString DemoModem::devicePath() const {
  return served_ ? QString::fromLatin1(kDevicePath) : QString();
}

SerialDeviceSource& DemoModem::devices(SerialDeviceSource& system) {
  if (!served_) return system;
  served_->systemDevices = &system;
  return *served_;
}

SerialBackend& DemoModem::backend(SerialBackend& system) {
  if (!served_) return system;
  served_->system = &system;
  return *served_;
}

#pragma once

#include <QString>
#include <memory>

#include "serial/SerialDevices.h"
#include "serial/SerialLibrary.h"

// The simulated modem of demo mode, served from within this process, so the demo needs no
// device and leaves nothing behind when the program ends. Where pseudo-terminals are built
// in (DRAVLIN_PTY), a thread serves it on a pseudo-terminal that COM1 opens like any
// device; elsewhere COM1's serial calls reach it directly, on the real-time clock.
class DemoModem {
 public:
  DemoModem();
  ~DemoModem();

  // Starts serving; false with a reason when it cannot.
  bool start(QString* error);
  // The device path COM1 stands for.
  QString devicePath() const;
  // The machine's devices, with the modem among them once started.
  SerialDeviceSource& devices(SerialDeviceSource& system);
  // The serial calls, with COM1 served by the modem once started.
  SerialBackend& backend(SerialBackend& system);

 private:
  struct Served;
  std::unique_ptr<Served> served_;
};

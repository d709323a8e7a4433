#pragma once

// The services the station window needs beyond the window's platform ones, each a seam with
// its production form (QtStationServices.h) and a double in the tests.
//   PortLister     lists the machine's serial devices without holding up the event loop
//                  (listing can take seconds on Windows); done runs on the event loop
//   StationSerial  serves a run's ports: each sio port number stands for a device path
//   Bell           the sound of a failed unit
//   Questions      a yes-or-no question, for closing the window during a run

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "serial/SerialDevices.h"

namespace station {

class PortLister {
 public:
  virtual ~PortLister() = default;
  // A listing asked for while one runs is answered by that one.
  virtual void list(std::function<void(const QList<SerialDevice>&)> done) = 0;
  // Whether a device is at path though the listing leaves it out (a pseudo-terminal, a link).
  virtual bool exists(const QString& path) = 0;
};

class StationSerial {
 public:
  virtual ~StationSerial() = default;
  virtual void serve(const QMap<int, QString>& devices) = 0;
  // Why the device at path cannot be opened, as the command line words it, for the log.
  virtual std::string openFailureReason(const QString& path) = 0;
  // The USB serial number of the adapter at path now; empty when it has none: a device back
  // after a dropout holds the same unit only on the same adapter.
  virtual std::string adapterSerial(const QString& path) = 0;
};

class Bell {
 public:
  virtual ~Bell() = default;
  virtual void ring() = 0;
};

class Questions {
 public:
  virtual ~Questions() = default;
  virtual bool confirm(const QString& text) = 0;
};

}  // namespace station

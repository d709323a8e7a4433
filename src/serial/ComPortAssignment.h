#pragma once

// Which device each COM number stands for, kept for the whole run: COM1..COM12, and the
// higher COMn the system names its ports by (Windows).
//
// Fixed COMs are those the user named ("COMn=DEVICE"): they keep their path for good; a
// listed device whose path or stable identity is that path is theirs and takes no other
// COM. Every other device takes a COM when first seen and keeps it:
//   - a device seen before gets its old COM back, matched by its stable identity where it
//     has one (even under a new path), else by its path;
//   - a device missing from a listing stays on its COM, shown absent;
//   - a device whose name is COMn (as on Windows, n up to kMaxWindowsCom) stands for COMn,
//     and only for it; a COMn that is fixed to something else goes without;
//   - the other new devices take the free COMs from the lowest, USB adapters first
//     (ttyUSB*, then ttyACM*), then the rest, each group in natural order (ttyUSB2 before
//     ttyUSB10); devices beyond the free COMs go without until a later listing.
// So an open COM never changes meaning: the most a replug does is give it a new path.

#include <QList>
#include <QMap>
#include <QString>
#include <map>

#include "serial/SerialDevices.h"

struct ComPort {
  SerialDevice device;  // as last seen; for a fixed COM, path is the one the user named
  bool present = false;
  bool fixed = false;

  bool operator==(const ComPort& o) const {
    return device == o.device && present == o.present && fixed == o.fixed;
  }
};

class ComPortAssignment {
 public:
  // The COMs the other devices and the user's names take: COM1..COM12.
  static constexpr int kComCount = 12;

  explicit ComPortAssignment(const QMap<int, QString>& fixedPaths = {});

  // Takes the devices present now.
  void update(const QList<SerialDevice>& present);

  // nullptr when no device stands behind com.
  const ComPort* port(int com) const;
  // The path opening com uses; empty when none.
  QString pathFor(int com) const;
  // COM -> path for every COM with a device, present or not.
  QMap<int, QString> paths() const;

 private:
  std::map<int, ComPort> ports_;
};

#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <algorithm>

#include "serial/SerialDevices.h"

// Serial devices a test plugs and unplugs. A device plugged in, or a path in `existing`,
// exists and may be read and written unless `factsFor` says otherwise for its path.
class FakeSerialDevices : public SerialDeviceSource {
 public:
  void plug(const SerialDevice& device) {
    unplug(device.path);
    plugged_.append(device);
  }
  void unplug(const QString& path) {
    plugged_.erase(std::remove_if(plugged_.begin(), plugged_.end(),
                                  [&](const SerialDevice& d) { return d.path == path; }),
                   plugged_.end());
  }

  QList<SerialDevice> devices() override {
    ++listings;
    return plugged_;
  }
  PortFacts facts(const QString& path) override {
    if (factsFor.contains(path)) return factsFor.value(path);
    PortFacts facts;
    facts.exists = existing.contains(path) ||
                   std::any_of(plugged_.cbegin(), plugged_.cend(),
                               [&](const SerialDevice& d) { return d.path == path; });
    facts.readable = facts.writable = facts.exists;
    return facts;
  }

  QSet<QString> existing;
  QMap<QString, PortFacts> factsFor;
  int listings = 0;

 private:
  QList<SerialDevice> plugged_;
};

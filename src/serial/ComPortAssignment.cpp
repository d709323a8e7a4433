/*
 * Matches each listing of devices to the COM numbers held in ports_, whose entries are never
 * erased. The constructor enters the fixed paths first; update() then marks every entry absent and
 * tries each device against the fixed COMs, its own system number and the remembered entries, in
 * that order. Devices that match none wait for a last pass over the free numbers. The lookups at
 * the end also answer for absent devices.
 */
#include "serial/ComPortAssignment.h"

#include <QSet>
#include <algorithm>
#include <set>

#include "serial/ComPortMap.h"
#include "serial/WindowsComPorts.h"

namespace {

// n for a device named COMn (any letter case), else 0.
int systemComNumber(const SerialDevice& device) {
  return windowsComNumber(portNameOf(device.path));
}

bool names(const ComPort& fixedPort, const SerialDevice& device) {
  const QString& path = fixedPort.device.path;
  return path == device.path || (!device.identity.isEmpty() && path == device.identity);
}

bool sameDevice(const ComPort& port, const SerialDevice& device) {
  // A device with an identity never matches by path alone, so another adapter that turns up under
  // a known path does not inherit its COM.
  if (!device.identity.isEmpty()) return port.device.identity == device.identity;
  return port.device.identity.isEmpty() && port.device.path == device.path;
}

}  // namespace

ComPortAssignment::ComPortAssignment(const QMap<int, QString>& fixedPaths) {
  for (auto it = fixedPaths.cbegin(); it != fixedPaths.cend(); ++it) {
    // Numbers outside 1 to 12 and empty paths are dropped silently.
    if (it.key() < 1 || it.key() > kComCount || it.value().isEmpty()) continue;
    ComPort& port = ports_[it.key()];
    port.device.path = it.value();
    port.fixed = true;
  }
}

void ComPortAssignment::update(const QList<SerialDevice>& present) {
  QList<SerialDevice> devices;
  QSet<QString> seenPaths;
  for (const SerialDevice& device : present) {
    if (device.path.isEmpty() || seenPaths.contains(device.path)) continue;
    seenPaths.insert(device.path);
    devices.append(device);
  }

  for (auto& entry : ports_) entry.second.present = false;
  std::set<int> taken;
  // Records a device on a COM for this listing; taken keeps the later non-fixed matches from
  // giving that COM away again.
  const auto take = [&](int com, const SerialDevice& device) {
    ComPort& port = ports_[com];
    const QString fixedPath = port.device.path;
    port.device = device;
    // The user's path must survive the overwrite, because names() compares against it at the next
    // listing.
    if (port.fixed) port.device.path = fixedPath;
    port.present = true;
    taken.insert(com);
  };

  QList<SerialDevice> fresh;
  for (const SerialDevice& device : devices) {
    bool claimed = false;
    // There is no break: a device named by two fixed COMs, once by path and once by identity,
    // fills both. take() only touches existing entries here, so the map does not grow during the
    // loop.
    for (auto& [com, port] : ports_) {
      if (port.fixed && names(port, device)) {
        take(com, device);
        claimed = true;
      }
    }
    if (claimed) continue;

    if (const int number = systemComNumber(device)) {
      const auto held = ports_.find(number);
      // A number is open when nothing holds it or when its holder is itself a system-named port,
      // as when COM5 is listed again.
      const bool free = held == ports_.end() ||
                        (!held->second.fixed && systemComNumber(held->second.device) != 0);
      if (free && !taken.count(number)) take(number, device);
      // Even when its number is refused, a system-named device skips the steps below and gets no
      // other COM.
      continue;
    }

    const auto known = std::find_if(ports_.begin(), ports_.end(), [&](const auto& entry) {
      return !entry.second.fixed && !taken.count(entry.first) && sameDevice(entry.second, device);
    });
    if (known != ports_.end())
      take(known->first, device);
    else
      fresh.append(device);
  }

  QStringList freshPaths;
  for (const SerialDevice& device : fresh) freshPaths << device.path;
  const QStringList order = orderSerialDevices(freshPaths);
  std::sort(fresh.begin(), fresh.end(), [&](const SerialDevice& a, const SerialDevice& b) {
    return order.indexOf(a.path) < order.indexOf(b.path);
  });
  // Absent devices still count as holders. With COM1 and COM3 held, two fresh devices get COM2 and
  // COM4.
  int next = 1;
  for (const SerialDevice& device : fresh) {
    while (next <= kComCount && ports_.count(next)) ++next;
    if (next > kComCount) break;
    take(next, device);
  }
}

const ComPort* ComPortAssignment::port(int com) const {
  const auto found = ports_.find(com);
  return found == ports_.end() ? nullptr : &found->second;
}

QString ComPortAssignment::pathFor(int com) const {
  const ComPort* found = port(com);
  return found ? found->device.path : QString();
}

QMap<int, QString> ComPortAssignment::paths() const {
  QMap<int, QString> map;
  for (const auto& [com, port] : ports_) map.insert(com, port.device.path);
  return map;
}

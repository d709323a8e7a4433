/*
 * Turns device paths into a map from COM number to path, and lets "COMn=DEVICE" options override
 * such a map. Each path becomes a SerialDevice that knows only its path, and a fresh
 * ComPortAssignment numbers them, so no numbering carries over from one call to the next. Options
 * are parsed in full before the base map is touched.
 */
#include "serial/ComPortMap.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

#include "serial/ComPortAssignment.h"
#include "serial/SerialDevices.h"
#include "serial/WindowsComPorts.h"

namespace {

constexpr int kComCount = ComPortAssignment::kComCount;

// 0 for USB serial adapters, 1 for CDC-ACM devices, 2 for everything else.
int deviceGroup(const QString& path) {
  const QString name = path.section(QLatin1Char('/'), -1);
  if (name.startsWith(QLatin1String("ttyUSB"))) return 0;
  if (name.startsWith(QLatin1String("ttyACM"))) return 1;
  return 2;
}

// Compares runs of digits by value, so "ttyS9" sorts before "ttyS10".
bool naturalLess(const QString& a, const QString& b) {
  int i = 0;
  int j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i;
      int ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // The runs are compared as text, so their length cannot overflow an integer. Without leading
      // zeros the shorter run is the smaller number: "9" (1 digit) comes before "10" (2 digits).
      QStringView da = QStringView(a).mid(i, ei - i);
      QStringView db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      if (da.size() != db.size()) return da.size() < db.size();
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Only names equal by value get here, such as "ttyS01" and "ttyS1". The plain comparison puts
  // "ttyS01" first, so the sorted order does not depend on the input order.
  return a < b;
}

}  // namespace

QStringList orderSerialDevices(const QStringList& systemPaths) {
  QStringList ordered = systemPaths;
  ordered.removeDuplicates();
  std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
    const int ga = deviceGroup(a);
    const int gb = deviceGroup(b);
    return ga != gb ? ga < gb : naturalLess(a, b);
  });
  return ordered;
}

QMap<int, QString> comPortMapFor(const QStringList& systemPaths) {
  QList<SerialDevice> devices;
  for (const QString& path : systemPaths) devices.append(SerialDevice::atPath(path));
  ComPortAssignment assignment;
  assignment.update(devices);
  return assignment.paths();
}

QMap<int, QString> defaultComPortMap() {
  QStringList paths;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    paths.append(info.systemLocation());
  return comPortMapFor(paths);
}

bool parsePortOption(const QString& option, int* com, QString* device, QString* error) {
  static const QRegularExpression pattern(QStringLiteral("^com([1-9][0-9]?)=(.+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(option);
  // No match becomes 0, so one range test refuses both bad syntax and a number such as 99, which
  // the pattern lets through.
  const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
  if (number < 1 || number > kComCount) {
    if (error)
      *error =
          QStringLiteral("invalid port mapping \"%1\": expected COMn=DEVICE with n from 1 to 12")
              .arg(option);
    return false;
  }
  if (com) *com = number;
  if (device) *device = match.captured(2);
  return true;
}

QMap<int, QString> applyPortOptions(QMap<int, QString> base, const QStringList& options,
                                    QString* error) {
  QMap<int, QString> explicitMap;
  for (const QString& option : options) {
    int com = 0;
    QString device;
    if (!parsePortOption(option, &com, &device, error)) return base;
    explicitMap.insert(com, device);
  }
  // With base COM1=/dev/ttyUSB0, COM2=/dev/ttyUSB1 and option COM2=/dev/ttyUSB0, COM1 is erased
  // and COM2 overwritten, which leaves /dev/ttyUSB1 without a number. Paths are matched as text,
  // so a link to a device does not release it.
  const QStringList claimed = explicitMap.values();
  for (auto it = base.begin(); it != base.end();) {
    if (claimed.contains(it.value()))
      it = base.erase(it);
    else
      ++it;
  }
  for (auto it = explicitMap.cbegin(); it != explicitMap.cend(); ++it)
    base.insert(it.key(), it.value());
  return base;
}

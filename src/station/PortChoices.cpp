/*
 * Merges the devices found and the ticked port names into one list of choices, and words each
 * choice for display. The device pass comes first and takes every ticked name it matches, by path
 * or by COM number, off a second list; what is left there becomes the entries at the end.
 */
#include "station/PortChoices.h"

#include "serial/ComPortMap.h"
#include "station/StationTexts.h"

namespace station {

namespace {

// The COM number a "COMn" name gives, 0 for any other name.
int comNumberOf(const QString& name) {
  if (!name.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive)) return 0;
  bool ok = false;
  // "com12" gives 12; "COM", "COM0" and "COMx" give 0, which the callers take as no COM number.
  const int n = name.mid(3).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

}  // namespace

std::vector<PortChoice> portChoices(const QList<SerialDevice>& devices,
                                    const QMap<int, QString>& coms, const QStringList& ticked,
                                    const std::function<bool(const QString&)>& exists) {
  QStringList paths;
  for (const SerialDevice& device : devices) paths << device.path;
  QStringList unclaimed = ticked;
  std::vector<PortChoice> choices;
  for (const QString& path : orderSerialDevices(paths)) {
    const auto device = std::find_if(devices.begin(), devices.end(),
                                     [&path](const SerialDevice& d) { return d.path == path; });
    PortChoice choice;
    choice.path = path;
    choice.name = path;
    choice.com = coms.key(path, 0);
    choice.description = device->description;
    // Runs over ticked, not unclaimed, because names are removed from unclaimed inside the loop.
    for (const QString& name : ticked) {
      const int com = comNumberOf(name);
      if (name == path || (com > 0 && com == choice.com)) {
        choice.ticked = true;
        if (com > 0) choice.name = name.toUpper();
        unclaimed.removeAll(name);
      }
    }
    choices.push_back(choice);
  }
  for (const QString& name : unclaimed) {
    PortChoice unlisted;
    unlisted.name = name;
    unlisted.com = comNumberOf(name);
    unlisted.path = unlisted.com > 0 ? coms.value(unlisted.com) : name;
    // A COM number missing from coms has an empty path here, so it counts as not present without
    // exists() being asked.
    unlisted.present = !unlisted.path.isEmpty() && exists(unlisted.path);
    unlisted.ticked = true;
    choices.push_back(unlisted);
  }
  return choices;
}

QString portChoiceText(const PortChoice& choice) {
  QString name = choice.name;
  if (choice.com > 0 && comNumberOf(choice.name) == 0)
    name = QStringLiteral("COM%1  %2").arg(choice.com).arg(choice.name);
  else if (choice.com > 0 && !choice.path.isEmpty())
    name = QStringLiteral("%1  %2").arg(choice.name, choice.path);
  if (!choice.present) return translated(texts::kPortNotPresent).arg(name);
  if (choice.description.isEmpty()) return name;
  // One arg() call fills both places, so a "%2" inside the name stays as it is.
  return translated(texts::kPortItem).arg(name, choice.description);
}

}  // namespace station

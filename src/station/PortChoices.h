#pragma once

// The ports the station offers as check boxes: the machine's serial devices, with the
// ports the command line named that are not there (a station waits for their device).
// Pure: no widgets.
//   PortChoice      one check box: the name the line uses (a COMn the command line gave,
//                   else the device's path), the device, its description, whether it is
//                   there and whether it is ticked
//   portChoices()   the check boxes for a listing, ticking the names in ticked (a COMn
//                   ticks the device it stands for); names not listed come last, there
//                   when exists() finds their device
//   portChoiceText() "COM3  /dev/ttyUSB0  FT232R USB UART"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "serial/SerialDevices.h"

namespace station {

struct PortChoice {
  QString name;
  QString path;  // empty for a name that stands for no device
  int com = 0;   // the COM number the machine's devices give it, 0 for none
  QString description;
  bool present = true;
  bool ticked = false;
  bool operator==(const PortChoice& o) const {
    return name == o.name && path == o.path && com == o.com && description == o.description &&
           present == o.present && ticked == o.ticked;
  }
};

// coms: the COM numbers of the devices (and of the command line's mappings).
std::vector<PortChoice> portChoices(const QList<SerialDevice>& devices,
                                    const QMap<int, QString>& coms, const QStringList& ticked,
                                    const std::function<bool(const QString&)>& exists);
QString portChoiceText(const PortChoice& choice);

}  // namespace station

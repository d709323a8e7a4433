#pragma once

// Which device each COM number stands for.
//   defaultComPortMap()   comPortMapFor() of the machine's serial devices.
//   orderSerialDevices()  USB adapters first (ttyUSB*, then ttyACM*), then the rest, each
//                         group in natural order (ttyUSB2 before ttyUSB10); duplicates go.
//   comPortMapFor()       the first twelve of orderSerialDevices() on COM1..COM12; where the
//                         system names its ports COMn (Windows), COMn is the port of that
//                         name, COM13 to COM256 included (ComPortAssignment.h has the rules).
//   parsePortOption()     reads "COMn=DEVICE" (n 1..12, "com" in any case, DEVICE not empty).
//   applyPortOptions()    explicit "COMn=DEVICE" options over a base map; a device an option
//                         names leaves the COM the base gave it. On a malformed option the
//                         base comes back unchanged and *error says why.

#include <QMap>
#include <QString>
#include <QStringList>

QStringList orderSerialDevices(const QStringList& systemPaths);
QMap<int, QString> comPortMapFor(const QStringList& systemPaths);
QMap<int, QString> defaultComPortMap();

bool parsePortOption(const QString& option, int* com, QString* device, QString* error);
QMap<int, QString> applyPortOptions(QMap<int, QString> base, const QStringList& options,
                                    QString* error);

#pragma once

// The backend that serves the sio_* calls on this machine's own serial devices, one per
// system and chosen by the build: Qt Serial Port on Linux and other POSIX systems
// (QtSerialBackend.h), Win32 on Windows (windows/WindowsSerialBackend.h), where Qt Serial
// Port cannot be used under Wine. Each COM number stands for the device devices maps it to,
// or, when ports is given, for the device the run's COM assignment gives it at each open;
// ports must outlive the backend.

#include <QMap>
#include <QString>
#include <memory>

#include "serial/SerialLibrary.h"

class SerialPorts;

std::unique_ptr<SerialBackend> makeSystemSerialBackend(const QMap<int, QString>& devices,
                                                       SerialPorts* ports = nullptr);

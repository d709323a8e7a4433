#pragma once

// What the serial layer knows about Windows' COM ports, as pure functions: they build on
// every system, so the tables that test them run on Linux too.
//   windowsComNumber()      n for a name Windows gives a COM port, "COMn" or its device path
//                           "\\.\COMn" (also with forward slashes, as Qt writes paths; any
//                           letter case), n from 1 to kMaxWindowsCom; else 0.
//   isWindowsComNumber()    whether n numbers a COM port Windows can have, 1 to kMaxWindowsCom.
//   windowsDevicePath()     the path CreateFile opens for a port name: "COMn" becomes
//                           "\\.\COMn", which COM10 and above need and COM1 to COM9 accept;
//                           any other name or path stays as it is.
//   sioResultForOpenError() what sio_open answers when CreateFile fails with a Win32 error:
//                           kSioOpenFail for a port that is missing, held by another program
//                           or not allowed; kSioBadPort for any other refusal.
//   portFactsForOpenError() what the error of opening a device tells diagnosePort(): 0 (it
//                           opened) or an unknown error leave the device accessible and free,
//                           so the diagnosis is Refused; "not found" means Absent; "access
//                           denied", "sharing violation" and "busy" mean held by another
//                           program (Windows opens a COM port for one program at a time, and
//                           refuses the others with "access denied"); "privilege not held"
//                           means no permission.
// The Win32 error numbers are those of winerror.h, which the Windows build checks.

#include <QString>

#include "serial/PortDiagnosis.h"

constexpr int kMaxWindowsCom = 256;

namespace win32 {
constexpr unsigned kErrorFileNotFound = 2;
constexpr unsigned kErrorPathNotFound = 3;
constexpr unsigned kErrorAccessDenied = 5;
constexpr unsigned kErrorBadUnit = 20;
constexpr unsigned kErrorNotReady = 21;
constexpr unsigned kErrorGenFailure = 31;
constexpr unsigned kErrorSharingViolation = 32;
constexpr unsigned kErrorDevNotExist = 55;
constexpr unsigned kErrorInvalidName = 123;
constexpr unsigned kErrorBusy = 170;
constexpr unsigned kErrorPrivilegeNotHeld = 1314;
}  // namespace win32

int windowsComNumber(const QString& nameOrPath);
constexpr bool isWindowsComNumber(int n) {
  return n >= 1 && n <= kMaxWindowsCom;
}
QString windowsDevicePath(const QString& name);
int sioResultForOpenError(unsigned error);
PortFacts portFactsForOpenError(unsigned error);

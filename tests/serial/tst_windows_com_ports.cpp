/*
 * Checks, with one table per test, how a port name becomes a COM number and a device path, and how
 * a Win32 open error becomes a sio result and a port diagnosis. Names and error numbers go in as
 * plain values. Each row is judged on its own, and the row's name is attached to any failure.
 */
#include <gtest/gtest.h>

#include "serial/PortDiagnosis.h"
#include "serial/SerialLibrary.h"
#include "serial/WindowsComPorts.h"
#include "support/QtPrinters.h"

namespace {

// A number of 0 marks a name that is not taken as a COM port, and its path must come back
// unchanged. Otherwise the path is rebuilt in upper case: "com7" gives 7 and "\\.\COM7". Numbers
// run from 1 to 256, with no leading zero or trailing space.
TEST(WindowsComPorts, NamesAndDevicePathsOfComPorts) {
  const struct {
    QString name;
    int number;
    QString devicePath;
  } cases[] = {
      {"COM1", 1, "\\\\.\\COM1"},
      {"com7", 7, "\\\\.\\COM7"},
      {"COM10", 10, "\\\\.\\COM10"},
      {"\\\\.\\COM10", 10, "\\\\.\\COM10"},
      {"\\\\.\\com3", 3, "\\\\.\\COM3"},
      {"COM256", 256, "\\\\.\\COM256"},
      // Not a COM port Windows can have: passed to the system as given.
      {"COM257", 0, "COM257"},
      {"COM0", 0, "COM0"},
      {"COM07", 0, "COM07"},
      {"COM", 0, "COM"},
      {"COM1 ", 0, "COM1 "},
      {"\\\\.\\CNCA0", 0, "\\\\.\\CNCA0"},
      {"//./COM3", 3, "\\\\.\\COM3"},
      {"/dev/COM3", 0, "/dev/COM3"},
      {"/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
      {"C:\\COM3", 0, "C:\\COM3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsComNumber(c.name), c.number) << c.name.toStdString();
    EXPECT_EQ(windowsDevicePath(c.name), c.devicePath) << c.name.toStdString();
  }
}

// Each Win32 error CreateFile gives for a COM port, with what sio_open answers and what
// the port dialog and dravlin-cli then say about the device.
TEST(WindowsComPorts, OpenErrorsToResultsAndDiagnoses) {
  const struct {
    const char* name;
    unsigned error;
    int sioResult;
    PortProblem problem;
  } cases[] = {
      {"opened", 0, kSioOk, PortProblem::Refused},
      {"no such port", win32::kErrorFileNotFound, kSioOpenFail, PortProblem::Absent},
      {"no such path", win32::kErrorPathNotFound, kSioOpenFail, PortProblem::Absent},
      {"not a device name", win32::kErrorInvalidName, kSioOpenFail, PortProblem::Absent},
      {"device removed", win32::kErrorDevNotExist, kSioOpenFail, PortProblem::Absent},
      {"unit gone", win32::kErrorBadUnit, kSioOpenFail, PortProblem::Absent},
      {"open in another program", win32::kErrorAccessDenied, kSioOpenFail, PortProblem::InUse},
      {"shared elsewhere", win32::kErrorSharingViolation, kSioOpenFail, PortProblem::InUse},
      {"busy", win32::kErrorBusy, kSioOpenFail, PortProblem::InUse},
      {"privilege not held", win32::kErrorPrivilegeNotHeld, kSioOpenFail,
       PortProblem::NoPermission},
      {"device not ready", win32::kErrorNotReady, kSioBadPort, PortProblem::Refused},
      {"driver failure", win32::kErrorGenFailure, kSioBadPort, PortProblem::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sioResultForOpenError(c.error), c.sioResult);
    // The port name is the same in each row, so a different diagnosis can only come from the
    // error.
    const PortDiagnosis diagnosis = diagnosePort("\\\\.\\COM5", portFactsForOpenError(c.error));
    EXPECT_EQ(static_cast<int>(diagnosis.problem), static_cast<int>(c.problem));
    // An error number names no process and no group, so both must stay unset.
    EXPECT_FALSE(diagnosis.pid.has_value());
    EXPECT_TRUE(diagnosis.group.isEmpty());
  }
}

}  // namespace

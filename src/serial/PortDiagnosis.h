#pragma once

// Why a serial device cannot be opened, decided from plain facts about it.
//
// Qt Serial Port reports a device held by another program and a refused permission with
// the same error, so the reason comes from what the system tells about the device: whether
// it exists, whether this process may read and write it, which group owns it, and the
// device's lock file. inspectPort() (SerialDevices.h) gathers the facts; diagnosePort()
// decides, in this order:
//   no device path                       NoDevice
//   facts not available on this system   Unknown
//   the device file is missing           Absent
//   not a terminal device                NotSerial (a file, a directory, /dev/null)
//   not readable and writable            NoPermission (group; whether the group database
//                                        already lists the user, so a new login grants it)
//   a running process holds its lock     InUse (pid, program), or InUseHere when that
//                                        process is this one
//   the system says another program      InUse, holder unknown (Windows refuses a COM port
//   holds it                             that another program has open)
//   otherwise                            Refused: accessible and unlocked, yet refused;
//                                        most likely held by a program without lock files
// The reason carries no text: each user interface words it in its own language.

#include <QByteArray>
#include <QString>
#include <optional>

struct PortFacts {
  bool inspected = true;  // false where the system offers no way to look
  bool exists = false;
  bool terminal = true;   // a terminal device (a serial port, a pseudo-terminal), or unknown
  bool readable = false;  // by this process, with its current groups
  bool writable = false;
  QString group;                   // the group owning the device; empty when unknown
  bool userListedInGroup = false;  // the group database lists this user in that group
  QByteArray lockFile;             // the device's lock file; empty when there is none
  bool lockHolderRunning = false;  // the process the lock file names is running
  bool heldElsewhere = false;      // the system refused it as held by another program
  QString lockHolderName;          // its program name, when known
  qint64 ownPid = 0;               // this process
};

enum class PortProblem {
  NoDevice,
  Unknown,
  Absent,
  NotSerial,
  NoPermission,
  InUse,
  InUseHere,
  Refused
};

struct PortDiagnosis {
  PortProblem problem = PortProblem::Unknown;
  QString path;
  QString group;              // NoPermission: the group to join; empty when unknown
  bool loginPending = false;  // NoPermission: already in the group, a new login grants it
  std::optional<qint64> pid;  // InUse: the process holding the lock
  QString program;            // InUse: its program name, when known

  bool operator==(const PortDiagnosis& o) const {
    return problem == o.problem && path == o.path && group == o.group &&
           loginPending == o.loginPending && pid == o.pid && program == o.program;
  }
};

// The process id a lock file names: ASCII digits, possibly padded with spaces (UUCP style,
// "      1234\n"), or the first line of Qt's lock files ("1234\nprogram\nhost\n"); four
// bytes that are not text are a binary number (old UUCP style) in this machine's order.
std::optional<qint64> pidFromLockFile(const QByteArray& content);

PortDiagnosis diagnosePort(const QString& path, const PortFacts& facts);

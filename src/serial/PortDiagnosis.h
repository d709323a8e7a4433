#pragma once

// Why a serial device cannot be opened, in words a user can act on.
//   PortFacts           what the system says about a device: present, accessible, locked
//   gatherPortFacts()   asks the system (stat, access, the lock directories, kill(pid, 0))
//   diagnosePort()      pure: the problem and its message from the facts alone
// A lock file (UUCP style, LCK..name) counts only while the process it names is alive.

#include <optional>
#include <string>

struct PortFacts {
  bool exists = true;
  bool readWriteAllowed = true;  // access(R_OK | W_OK)
  std::string group;             // the device's group, e.g. "dialout"; empty when unknown
  bool userInGroup = false;      // the user belongs to that group (maybe not in this login)
  std::optional<long> lockPid;   // the PID in a lock file for the device
  bool lockHolderAlive = false;
  std::string lockPath;
};

enum class PortProblem { None, Missing, NoPermission, InUse };

struct PortDiagnosis {
  PortProblem problem = PortProblem::None;
  std::string message;  // empty for None
};

PortDiagnosis diagnosePort(const std::string& device, const PortFacts& facts);
PortFacts gatherPortFacts(const std::string& device);

/*
 * Turns a PortDiagnosis into words by switching on its problem value: a full sentence with advice,
 * or a short word for the listing. The two functions differ on Refused: portAccessWord() says
 * "ok", while portProblemText() falls through to its general sentence. A caller that wants no
 * sentence for a usable port has to test for that first, as the listing does.
 */
#include "cli/PortProblemText.h"

namespace cli {

std::string portProblemText(const PortDiagnosis& diagnosis) {
  const std::string device = diagnosis.path.toStdString();
  const std::string group = diagnosis.group.toStdString();
  switch (diagnosis.problem) {
    case PortProblem::NoDevice:
      return "no serial device found: run `dravlin-cli ports` to list them, or name one with "
             "--port";
    case PortProblem::Absent:
      return device +
             " does not exist: check the cable or adapter, and run `dravlin-cli ports` to list "
             "the serial devices";
    case PortProblem::NotSerial:
      return device +
             " is not a serial device: name the modem's adapter (`dravlin-cli ports` lists "
             "them)";
    case PortProblem::NoPermission:
      // The order matters: the two later sentences name the group, so an empty one is dealt with
      // first, and a user who only has to log in again must not be told to join the group.
      if (group.empty())
        return "no permission to open " + device +
               ": ask the administrator for read and write access to it";
      if (diagnosis.loginPending)
        return "no permission to open " + device + ": you are in the group '" + group +
               "' but this login is not; log out and in again (or run `newgrp " + group + "`)";
      return "no permission to open " + device + ": add yourself to the group '" + group +
             "' with `sudo usermod -aG " + group + " $USER`, then log out and in again";
    case PortProblem::InUse: {
      std::string holder = "another program";
      // The program name is used only along with a pid: 812 and "term" give "process 812 (term)",
      // while no pid leaves "another program".
      if (diagnosis.pid) {
        holder = "process " + std::to_string(*diagnosis.pid);
        if (!diagnosis.program.isEmpty()) holder += " (" + diagnosis.program.toStdString() + ")";
      }
      return device + " is in use by " + holder + ": close that program first";
    }
    case PortProblem::InUseHere:
      return device + " is already open in this run: give each port once";
    case PortProblem::Refused:
    case PortProblem::Unknown:
      break;
  }
  return "cannot open " + device + ": it may be in use by another program";
}

// Returns string literals, so the pointer stays valid after the diagnosis is gone.
const char* portAccessWord(const PortDiagnosis& diagnosis) {
  switch (diagnosis.problem) {
    case PortProblem::Refused:
      return "ok";
    case PortProblem::NoDevice:
    case PortProblem::Absent:
      return "missing";
    case PortProblem::NotSerial:
      return "not-serial";
    case PortProblem::NoPermission:
      return "no-permission";
    case PortProblem::InUse:
    case PortProblem::InUseHere:
      return "in-use";
    case PortProblem::Unknown:
      break;
  }
  return "unknown";
}

}  // namespace cli

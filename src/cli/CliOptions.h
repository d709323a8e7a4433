#pragma once

// The command line of dravlin-cli as data, and its parsing. Pure: no Qt, no I/O.
//   Invocation          everything one run does: ports, line, timeout, output form, command
//   parseArguments()    argv (without the program name) to an Invocation, or the reason it
//                       is refused; a refused command line sends nothing (exit status 1)
//   sessionOptionsOf()  what the session on each port is asked to do; lineOptionsOf()
//                       what provision asks of the production line
//   resolvePortName()   "COMn" or a device path to the device path

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "line/LineOptions.h"
#include "line/ModemValues.h"
#include "line/SessionOptions.h"
#include "platform/HostSystem.h"
#include "protocol/Fields.h"

namespace cli {

enum class Command { Ports, Detect, Read, Write, Oas, Broadcast, Test, Provision };

using production::BroadcastKind;
using production::LineSpec;
using production::TestKind;
using production::Trim;
using production::WriteFields;

struct Invocation {
  bool help = false;
  bool version = false;
  std::vector<std::string> ports;  // device paths or "COMn", as given
  std::optional<LineSpec> line;
  int timeoutMs = 100;
  bool json = false;
  std::string tracePath;
  Command command = Command::Read;
  WriteFields write;
  std::string fromFile;
  bool verify = true;
  bool oasOn = false;
  BroadcastKind broadcast = BroadcastKind::Channel;
  int broadcastChannel = 0;
  int broadcastPowerItem = 0;
  int seconds = 10;
  TestKind test = TestKind::Exit;
  std::vector<Trim> trims;
  std::string logPath;  // provision --log
  int count = 0;        // provision --count; 0 runs until Ctrl-C or SIGTERM
};

struct ParseResult {
  std::optional<Invocation> invocation;
  std::string error;  // set when invocation is empty
};

ParseResult parseArguments(const std::vector<std::string>& arguments);
// The session a command runs on each port (detect, read, write, oas, broadcast, test; none
// for ports and provision), with the write's fields as given on the command line.
std::optional<production::SessionOptions> sessionOptionsOf(const Invocation& invocation);
// What provision asks of the production line, wanted: the settings of its file.
production::LineOptions lineOptionsOf(const Invocation& invocation, const WriteFields& wanted);
// A key's values in English, as refusals list them: "1 to 16", "high, middle or low"; quoted
// puts the values that a file holds as texts in quotes.
std::string valuesText(const protocol::ValueList& list, bool quoted);

// A --port value to a device: "COMn" (any case, n up to 256 as on Windows) through the COM
// numbering, a name with a slash or a backslash (Windows' \\.\COM5) as the path it is (a
// relative one is the caller's to complete from the working directory), any other name as
// the system's device of that name: in /dev ("ttyUSB0" is "/dev/ttyUSB0"), on Windows in its
// device namespace ("CNCA0" is "\\.\CNCA0"); empty with *error set when COMn stands for no
// device.
std::string resolvePortName(const std::string& name, const std::map<int, std::string>& coms,
                            std::string* error, HostSystem system = kHostSystem);

// What --help (also -h and /?) prints, with the system's examples and ways to stop a run.
std::string usageText(HostSystem system = kHostSystem);

}  // namespace cli

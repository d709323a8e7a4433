#pragma once

// The command line of dravlin-cli as data, and its parsing. Pure: no Qt, no I/O.
//   Invocation        everything one run does: ports, line, timeout, output form, command
//   WriteFields       the settings a write sends (each optional), as wire texts
//   parseArguments()  argv (without the program name) to an Invocation, or the reason it
//                     is refused; a refused command line sends nothing (exit status 1)
//   parseLine()       "9600", "9600N", "19200o" ... to the speed and parity letter
//   resolvePortName() "COMn" or a device path to the device path

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/HostSystem.h"

namespace cli {

enum class Command { Ports, Detect, Read, Write, Oas, Broadcast, Test, Provision };
enum class BroadcastKind { Channel, Power };
enum class TestKind { Transmit, Receive, Exit };
enum class Trim { Up, Down };

struct LineSpec {
  int speed = 9600;   // 1200 .. 38400
  char parity = 'N';  // 'N', 'O' or 'E'
  bool operator==(const LineSpec& o) const { return speed == o.speed && parity == o.parity; }
  bool operator!=(const LineSpec& o) const { return !(*this == o); }
};

struct WriteFields {
  std::optional<int> channel;          // 1..16
  std::optional<int> powerItem;        // 0 high, 1 middle, 2 low
  std::optional<std::string> airRate;  // "2400" .. "100K"
  std::optional<LineSpec> serial;
  bool empty() const { return !channel && !powerItem && !airRate && !serial; }
  bool operator==(const WriteFields& o) const {
    return channel == o.channel && powerItem == o.powerItem && airRate == o.airRate &&
           serial == o.serial;
  }
};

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
std::optional<LineSpec> parseLine(const std::string& text);
// "high", "middle", "low" to the power item 0, 1, 2.
std::optional<int> powerItemNamed(const std::string& name);
// The name of a power item, or of a power code digit '8', '5', '1'.
std::string powerName(int item);
std::optional<int> powerItemForCode(int digit);
// "10k" and "10K" are the same rate; the wire text comes back.
std::optional<std::string> airRateNamed(const std::string& text);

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

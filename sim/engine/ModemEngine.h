#pragma once

// A simulated KD-MW806 radio modem: the command protocol and the modem's state, with no
// notion of time or wires (the links add those).

#include <set>
#include <string>
#include <vector>

namespace sim {

enum class TestState { Normal, Transmit, Receive };

struct ModemSettings {
  int channel = 1;            // 1..16
  char powerCode = '8';       // '8', '5' or '1'
  std::string airRate = "2400";
  int serialBaud = 9600;      // 1200..38400
  char parity = 'N';          // 'E', 'O' or 'N'
  bool oasOn = false;         // over-the-air settings feature
};

// Faults a test can switch on.
enum class Fault {
  NoAnswer,          // commands in faultCommands() get no reply (all commands when empty)
  SlowAnswer,        // replies come after slowAnswerDelayMs instead of the normal delay
  RejectSettings,    // "NOT\r\n" instead of "OK\r\n"
  NoiseBeforeReply,  // junk bytes precede each reply
  NoiseInReply,      // junk bytes inside each reply
  SplitReply,        // each reply is sent in two parts with a pause between
  UnsolicitedBurst,  // a burst of data arrives without being asked for
  Unplugged,         // the device is gone
};

}  // namespace sim

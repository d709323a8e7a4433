#pragma once

// A simulated KD-MW806 radio modem: the command protocol and the modem's state, with no
// notion of time or wires (the links add those).
//
// Interface summary
//   ModemSettings, TestState   the modem's own state
//   Remote                     a remote modem reached over the air by the broadcasts
//   Fault                      named faults a test or the simulator program switches on
//   ReplyPart, Response        what the modem sends for one command line, as data
//   ModemEngine                hears bytes, answers each complete line (ending CR LF)
//
// Behaviour
//   "%^CTS"            -> "COMISOK\r\n"
//   "XD" "GL" "KZ" "CK" -> "XD:<n><frequency>\r\n", "GL:<code>\r\n", "KZ:<rate>\r\n",
//                         "CK:<speed><parity>\r\n"
//   "XD:n" "GL:c" "KZSULV:r" "CKSULV:<speed><parity>" "TXTEST" "RXTEST" "LCAPDEC" "LCAPINC"
//   "OASON" "OASOFF"   -> "OK\r\n" (and the change), "NOT\r\n" for a value out of range
//   "RESET"            -> back to the normal state, no answer
//   "YCXD:n" "YCGL:c"  -> no answer; every remote whose over-the-air feature is on and that
//                         is on the connected modem's channel takes the channel or power
//   an empty line      -> ignored; any other line -> "NOT\r\n"
//   "CKSULV:" is answered at the old serial settings; the new ones become pending and the
//   link applies them (applySerialSwitch) once the acknowledgement has left the modem.
//   RepeatedAnswer sends every reply twice, whatever faultCommands() holds (the repeat
//   comes before a stray line, and a serial switch waits for it); DeafAfterSerialSwitch is
//   kept by the links, which know the time.
//   Bytes that form no line within kMaxLineLength are dropped, so input stays bounded.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

enum class TestState { Normal, Transmit, Receive };

struct ModemSettings {
  int channel = 1;       // 1..16
  char powerCode = '8';  // '8', '5' or '1'
  std::string airRate = "2400";
  int serialBaud = 9600;  // 1200..38400
  char parity = 'N';      // 'E', 'O' or 'N'
  bool oasOn = false;     // over-the-air settings feature
};

// Faults a test can switch on.
enum class Fault {
  NoAnswer,               // commands in faultCommands() get no reply (all commands when empty)
  SlowAnswer,             // replies come after slowAnswerDelayMs instead of the normal delay
  RejectSettings,         // "NOT\r\n" instead of "OK\r\n"; also instead of the reply to a read
                          // that faultCommands() names
  NoiseBeforeReply,       // junk bytes precede each reply
  NoiseInReply,           // junk bytes inside each reply
  SplitReply,             // each reply is sent in two parts with a pause between
  UnsolicitedBurst,       // a burst of data arrives without being asked for
  Unplugged,              // the device is gone
  RepeatedAnswer,         // every reply is sent again repeatPauseMs after its last byte
  DeafAfterSerialSwitch,  // the links keep the modem deaf for deafAfterSwitchMs once it has
                          // taken new serial settings, as one that reconfigures its own port
};

// A modem elsewhere on the air, changed only by the broadcasts.
struct Remote {
  int channel = 1;
  char powerCode = '8';
  bool oasOn = true;

  bool operator==(const Remote& o) const {
    return channel == o.channel && powerCode == o.powerCode && oasOn == o.oasOn;
  }
};

// One stretch of reply bytes, sent after a silence of pauseMs on the modem's line.
struct ReplyPart {
  int pauseMs = 0;
  std::string bytes;
};

// The modem's reaction to one command line.
struct Response {
  std::string command;               // the line as heard, without its CR LF
  std::optional<int> answerDelayMs;  // replaces the link's answer delay (SlowAnswer)
  std::vector<ReplyPart> parts;      // nothing is sent when empty
  bool switchesSerial = false;       // apply the pending serial switch after the last byte
};

struct SerialSetting {
  int baud = 9600;
  char parity = 'N';
};

class ModemEngine {
 public:
  static constexpr std::size_t kMaxLineLength = 256;

  explicit ModemEngine(ModemSettings initial = {});

  const ModemSettings& settings() const { return settings_; }
  // Replaces the state at once, as if the modem had been configured elsewhere.
  void setSettings(const ModemSettings& settings) { settings_ = settings; }
  // An absent modem (taken off a production line, or powered off) hears nothing: it
  // answers no command and changes nothing, and a partly received line is forgotten.
  void setPresent(bool present);
  bool present() const { return present_; }
  TestState testState() const { return testState_; }
  // Net frequency trim steps: +1 for each "LCAPDEC", -1 for each "LCAPINC".
  int frequencyTrim() const { return frequencyTrim_; }

  std::vector<Remote>& remotes() { return remotes_; }
  const std::vector<Remote>& remotes() const { return remotes_; }
  // Channel 1 with the feature on, channel 1 with it off, channel 2 with it on.
  static std::vector<Remote> defaultRemotes();

  void setFault(Fault fault, bool on);
  bool hasFault(Fault fault) const { return faults_.count(fault) != 0; }
  // The commands the per-reply faults (no answer, slow, reject, noise, split) apply to;
  // empty means every command. An entry matches a line (without CR LF) equal to it, and
  // an entry ending in ':' also every line it begins: "XD" is the read, "XD:" any write.
  void setFaultCommands(std::set<std::string> commands) { faultCommands_ = std::move(commands); }
  const std::set<std::string>& faultCommands() const { return faultCommands_; }

  // Tuning of the faults; the links read these when they act on a response or a burst.
  int slowAnswerDelayMs = 1200;
  int splitPauseMs = 300;
  int burstPeriodMs = 1000;
  int repeatPauseMs = 25;
  int deafAfterSwitchMs = 500;
  std::string noise = std::string("\0\xFF~", 3);  // holds a 0 byte on purpose
  std::string burst =
      "\x55\xAA"
      "AIR DATA 0123456789\r\n";

  // A stray line after the reply to each command in strayAfter (matched as the fault
  // commands are), strayPauseMs after the reply's last byte: a second answer, or another
  // talker on the line. Nothing when strayLine is empty.
  std::set<std::string> strayAfter;
  std::string strayLine;
  int strayPauseMs = 3;

  // Hears bytes from the PC; returns the reactions to every line they complete, in order.
  std::vector<Response> receive(const std::string& bytes);
  // Forgets a partly received line (the device lost power or the line was broken).
  void clearInput() { line_.clear(); }

  // The serial settings an acknowledged "CKSULV:" has asked for, until they are applied.
  const std::optional<SerialSetting>& pendingSerialSwitch() const { return pendingSerial_; }
  void applySerialSwitch();

  // "[485.88MHz]" for channel 1 .. "[494.30MHz]" for channel 16; nullopt outside.
  static std::optional<std::string> frequencyText(int channel);

 private:
  Response answer(const std::string& line);
  bool faultApplies(const std::string& line) const;
  bool faultNames(const std::string& line) const;
  void broadcast(const std::string& line);

  ModemSettings settings_;
  bool present_ = true;
  TestState testState_ = TestState::Normal;
  int frequencyTrim_ = 0;
  std::vector<Remote> remotes_;
  std::set<Fault> faults_;
  std::set<std::string> faultCommands_;
  std::optional<SerialSetting> pendingSerial_;
  std::string line_;
};

}  // namespace sim

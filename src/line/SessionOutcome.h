#pragma once

// What a session on one port came to, and what it is doing meanwhile, as values: the
// command line and the production line render them, and decide on them; nothing decides
// on their texts (SessionTexts.h).
//   ExitStatus      the statuses dravlin-cli exits with
//   Reason          why a session ended; exitStatusFor() gives each its status
//   CommandStep     a one-command step of oas and test, named in its reason and progress
//   PortResult      the port's reason and status, the fields answered and the values read
//                   (or read back), each setting's state, the settings the modem was found
//                   at, and the message rendered from them
//   Progress        the session's phase: opening, probing (which line settings, n of 18),
//                   confirming, reading or writing a field, verifying, finding the modem at
//                   its new serial settings, broadcasting, a command step, done, failed

#include <optional>
#include <string>
#include <vector>

#include "line/ModemValues.h"
#include "line/SessionOptions.h"
#include "line/SettingStates.h"

namespace production {

enum ExitStatus {
  kDone = 0,
  kBadUsage = 1,
  kPortUnavailable = 2,
  kNoModem = 3,
  kRefused = 4,
  kVerifyMismatch = 5,
  kStoppedAnswering = 6,
  kLogNotWritten = 7,  // provision only: a unit's row could not be written to the log
  kInterrupted = 130,
};

enum class Reason {
  None,
  NoCommand,            // no command for the field's value: nothing sent
  PortUnavailable,      // the port cannot be opened; detail says why
  PortNameUnresolved,   // the name stands for no device; detail says why
  PortLost,             // the port failed before the modem was found
  PortLostInOperation,  // the port failed after the modem was found
  LineSettingRefused,   // the system refused to set the port to line
  NoModem,              // nothing answered any of the 18 probes
  NoModemLinesRefused,  // nothing answered where the port could be set; refusedLines it refused
  FieldsUnanswered,     // a read: the fields in unanswered got no valid answer
  SettingRefused,       // a write: "NOT" to field
  SettingUnanswered,    // a write: no answer to field
  NewSerialUnanswered,  // acknowledged serial settings line, but no answer there
  ReadBackDiffers,      // the read-back holds other values (settings' ReadBack::Different)
  ReadBackUnanswered,   // the read-back got no answer for the fields in unanswered
  StepRefused,          // "NOT" to step
  StepUnanswered,       // no answer to step
  LocalChannelRefused,  // a channel broadcast's own channel: "NOT"
  LocalChannelUnanswered,
  Interrupted,      // a stop request ended the session
  UnitInterrupted,  // provision: stopped before the unit was finished
};

int exitStatusFor(Reason reason);

enum class CommandStep { OasOn, OasOff, TransmitTest, ReceiveTest, TrimUp, TrimDown };

struct PortResult {
  std::string port;  // as the user named it
  SessionCommand command = SessionCommand::Read;
  int status = kDone;
  Reason reason = Reason::None;
  std::string message;  // rendered from the values here: what went wrong, or a note on success
  std::string detail;   // the system's words on a port that cannot be opened or named
  std::optional<Field> field;          // the setting a reason names
  std::optional<LineSpec> line;        // the line settings a reason names
  std::optional<CommandStep> step;     // the command step a reason names
  std::vector<Field> unanswered;       // fields a read or read-back got no answer for
  std::vector<LineSpec> refusedLines;  // probes left out: the system refused their settings
  bool modemFound = false;
  std::optional<LineSpec> foundAt;
  ReadValues values;       // read, or the read-back of a write
  SettingStates settings;  // a write's settings in sending order, and where each stands
  int broadcastsSent = 0;
  int trimSteps = 0;
  bool probeAnswered = false;  // test exit: the modem answered the probe before the reset
};

enum class Phase {
  Opening,
  Probing,              // line, probe of probes (probes 0: a single probe)
  Confirming,           // line
  Reading,              // field
  Writing,              // field
  Verifying,            // field
  FindingAtNewSerial,   // line
  Broadcasting,         // value, broadcast of broadcasts
  SettingLocalChannel,  // value
  Step,                 // step
  Done,
  Failed,
};

struct Progress {
  Phase phase = Phase::Opening;
  LineSpec line;
  int probe = 0;
  int probes = 0;
  Field field = Field::Channel;
  CommandStep step = CommandStep::OasOn;
  std::string value;  // the broadcast's channel or power, as people write it
  int broadcast = 0;
  int broadcasts = 0;
  bool operator==(const Progress& o) const {
    return phase == o.phase && line == o.line && probe == o.probe && probes == o.probes &&
           field == o.field && step == o.step && value == o.value && broadcast == o.broadcast &&
           broadcasts == o.broadcasts;
  }
  bool operator!=(const Progress& o) const { return !(*this == o); }
};

}  // namespace production

#pragma once

// What the tile of one port shows, as values: the line's events on that port move a tile
// from state to state, and the tile's words, colour and accessible text are rendered from
// the state in one place (TileView.h). Pure: no widgets.
//   PortEvent        one thing the production line reports of a port
//   UnitResult       a finished unit: its outcome, why it failed, where each setting stands,
//                    and the values before and after
//   TileState        what the tile shows now
//   tileAfter()      the state after an event. A failed unit stays shown until the next
//                    unit arrives, also after it was taken away; a unit done or already set
//                    stays shown until it is taken away.

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ModemSession.h"

namespace station {

// The step of a unit's configuration.
enum class ConfigureStep { Opening, Probing, Confirming, Reading, Writing, Verifying };

enum class SettingField { Channel, Power, AirRate, Serial };

enum class UnitOutcome { Done, AlreadySet, Failed };

// Why a unit failed.
enum class FailureReason {
  NoModem,          // nothing answered at any line setting
  FieldUnanswered,  // a setting was not answered when read
  SettingRefused,   // the unit answered "NOT" to a setting
  SettingUnacknowledged,
  ReadBackDifferent,  // the read-back differs from what was acknowledged
  StoppedAnswering,
  PortLost,            // the device went away (the unit's own adapter pulled)
  LineSettingRefused,  // the system refused a speed or parity on the port
  Interrupted,         // the window was closed while the unit was being configured
  Other,
};

// Where one setting of the file stands on a finished unit.
enum class SettingFate { Written, Refused, Unacknowledged, NotSent, ReadBackDifferent };

struct SettingResult {
  SettingField field;
  SettingFate fate;
  bool operator==(const SettingResult& o) const { return field == o.field && fate == o.fate; }
};

struct UnitResult {
  int unit = 0;
  UnitOutcome outcome = UnitOutcome::Done;
  FailureReason reason = FailureReason::Other;  // for a failed unit
  int status = 0;                               // the exit status the log records
  cli::WriteFields wanted;                      // the settings the unit was to get
  std::vector<SettingResult> settings;          // the settings sent or meant to be sent
  cli::ReadValues before;
  cli::ReadValues after;
  int64_t tookMs = 0;
};

struct PortEvent {
  enum class Kind {
    DeviceMissing,   // cannot be opened; the station waits for the device
    NoSuchDevice,    // the name stands for no device: the station does not wait
    WaitingForUnit,  // the port is open and probing for a unit
    UnitArrived,     // a unit answered: unit is its number in the run
    Step,            // a unit's configuration moved on: step, and field where one applies
    UnitFinished,    // result
    UnitLeft,        // the finished unit was taken away
    Stopped,         // the station on this port has stopped
  };
  Kind kind = Kind::WaitingForUnit;
  int unit = 0;
  ConfigureStep step = ConfigureStep::Opening;
  std::optional<SettingField> field;
  UnitResult result;

  static PortEvent of(Kind kind) {
    PortEvent event;
    event.kind = kind;
    return event;
  }
};

enum class Activity {
  NotStarted,
  WaitingForUnit,
  WaitingForDevice,
  NoSuchDevice,
  Configuring,
  WaitingForLeave,
  Stopped,
};

struct TileState {
  Activity activity = Activity::NotStarted;
  cli::WriteFields wanted;  // the settings of the run's file
  int unit = 0;             // the unit being configured or the last one
  ConfigureStep step = ConfigureStep::Opening;
  std::optional<SettingField> field;
  std::optional<UnitResult> shown;  // the finished unit the tile shows
};

TileState tileAfter(const TileState& state, const PortEvent& event);

}  // namespace station

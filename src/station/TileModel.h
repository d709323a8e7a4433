#pragma once

// What the tile of one port shows, as values: the line's events on that port move a tile
// from state to state, and the tile's words, colour and accessible text are rendered from
// the state in one place (TileView.h). Pure: no widgets.
//   PortEvent        one thing the production line reports of a port
//   portEventsOf()   the events a station's status means for a tile in a state: a new unit
//                    being configured arrives first, then its step
//   outcomeOf()      a unit's record as done, already set or failed, from its status
//   TileState        what the tile shows now
//   tileAfter()      the state after an event. A failed unit stays shown until the next
//                    unit arrives, also after it was taken away; a unit done or already set
//                    stays shown until it is taken away, also through an adapter's dropout.

#include <optional>
#include <vector>

#include "line/ProvisionReport.h"
#include "line/ProvisionStation.h"
#include "line/SessionOutcome.h"

namespace station {

enum class UnitOutcome { Done, AlreadySet, Failed };

UnitOutcome outcomeOf(const production::UnitRecord& record);

struct PortEvent {
  enum class Kind {
    DeviceMissing,   // cannot be opened; the station waits for the device
    NoSuchDevice,    // the name stands for no device: the station does not wait
    WaitingForUnit,  // the port is open and probing for a unit
    UnitArrived,     // a unit answered: unit is its number in the run
    Step,            // a unit's configuration moved on: progress
    UnitFinished,    // record
    UnitLeft,        // the finished unit was taken away
    UnitBack,        // the device is back after a dropout with the finished unit still there
    Stopped,         // the station on this port has stopped
  };
  Kind kind = Kind::WaitingForUnit;
  int unit = 0;
  production::Progress progress;
  production::UnitRecord record;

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
  production::WriteFields wanted;               // the settings of the run's file
  int unit = 0;                                 // the unit being configured or the last one
  production::Progress progress;                // while configuring
  std::optional<production::UnitRecord> shown;  // the finished unit the tile shows
};

TileState tileAfter(const TileState& state, const PortEvent& event);

// The unit's record comes through onUnit, not through the status: WaitingForLeave means
// nothing more here.
std::vector<PortEvent> portEventsOf(const TileState& state,
                                    const production::StationStatus& status);

}  // namespace station

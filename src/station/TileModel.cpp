/*
 * Turns what the production line reports of a port into the next state of that port's tile.
 * portEventsOf() compares a status with the state the tile has now and returns the events it
 * means; tileAfter() applies one event to a copy of the state and returns the copy. Nothing is
 * kept here, so the caller has to store each returned state before the next status is judged
 * against it, or a unit already shown would seem to arrive again.
 */
#include "station/TileModel.h"

namespace station {

namespace {

// Only a failure outlives its unit's leaving, so that a worker who took it away at once still
// sees it.
std::optional<production::UnitRecord> keptAfterLeaving(
    const std::optional<production::UnitRecord>& shown) {
  if (shown && outcomeOf(*shown) == UnitOutcome::Failed) return shown;
  return std::nullopt;
}

}  // namespace

UnitOutcome outcomeOf(const production::UnitRecord& record) {
  // The status is tested first, so alreadySet counts only in a record that ended in kDone; with
  // another status the unit is Failed whatever alreadySet says.
  if (record.status != production::kDone) return UnitOutcome::Failed;
  return record.alreadySet ? UnitOutcome::AlreadySet : UnitOutcome::Done;
}

TileState tileAfter(const TileState& state, const PortEvent& event) {
  TileState next = state;
  switch (event.kind) {
    case PortEvent::Kind::DeviceMissing:
      // The unit may still be on the jig behind an adapter that dropped out: whether it left
      // is known once the device is back.
      next.activity = Activity::WaitingForDevice;
      break;
    case PortEvent::Kind::NoSuchDevice:
      next.activity = Activity::NoSuchDevice;
      next.shown.reset();
      break;
    // After a dropout the tile is in WaitingForDevice, so a unit taken away meanwhile is reported
    // as WaitingForUnit, not UnitLeft; a good result has to go on either event.
    case PortEvent::Kind::WaitingForUnit:
    case PortEvent::Kind::UnitLeft:
      next.activity = Activity::WaitingForUnit;
      next.shown = keptAfterLeaving(state.shown);
      break;
    case PortEvent::Kind::UnitArrived:
      next.activity = Activity::Configuring;
      next.unit = event.unit;
      next.progress = {};
      next.shown.reset();
      break;
    case PortEvent::Kind::Step:
      next.activity = Activity::Configuring;
      next.progress = event.progress;
      break;
    case PortEvent::Kind::UnitBack:
      next.activity = Activity::WaitingForLeave;
      break;
    case PortEvent::Kind::UnitFinished:
      next.activity = Activity::WaitingForLeave;
      next.unit = event.record.unit;
      next.shown = event.record;
      break;
    case PortEvent::Kind::Stopped:
      next.activity = Activity::Stopped;
      break;
  }
  return next;
}

std::vector<PortEvent> portEventsOf(const TileState& state,
                                    const production::StationStatus& status) {
  using production::StationPhase;
  switch (status.phase) {
    case StationPhase::WaitingForDevice:
      return {PortEvent::of(PortEvent::Kind::DeviceMissing)};
    case StationPhase::WaitingForUnit:
      return {PortEvent::of(state.activity == Activity::WaitingForLeave
                                ? PortEvent::Kind::UnitLeft
                                : PortEvent::Kind::WaitingForUnit)};
    case StationPhase::Reading:
    case StationPhase::Writing: {
      std::vector<PortEvent> events;
      // With unit 3 configuring, a status of unit 3 gives Step alone, and one of unit 4 gives
      // UnitArrived, then Step. The arrival must come first: it clears progress and would wipe the
      // step.
      if (state.activity != Activity::Configuring || state.unit != status.unit) {
        PortEvent arrived = PortEvent::of(PortEvent::Kind::UnitArrived);
        arrived.unit = status.unit;
        events.push_back(arrived);
      }
      PortEvent step = PortEvent::of(PortEvent::Kind::Step);
      step.progress = status.session;
      events.push_back(step);
      return events;
    }
    case StationPhase::WaitingForLeave:
      // Outside a dropout the status changes nothing, and the empty list leaves the tile as it is.
      if (state.activity == Activity::WaitingForDevice && state.shown)
        return {PortEvent::of(PortEvent::Kind::UnitBack)};
      return {};
    case StationPhase::Stopped:
      return {PortEvent::of(PortEvent::Kind::Stopped)};
  }
  return {};
}

}  // namespace station

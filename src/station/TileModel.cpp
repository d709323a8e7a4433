#include "station/TileModel.h"

namespace station {

namespace {

// Only a failure outlives its unit's leaving, so that a worker who took it away at once still
// sees it.
std::optional<UnitResult> keptAfterLeaving(const std::optional<UnitResult>& shown) {
  if (shown && shown->outcome == UnitOutcome::Failed) return shown;
  return std::nullopt;
}

}  // namespace

TileState tileAfter(const TileState& state, const PortEvent& event) {
  TileState next = state;
  switch (event.kind) {
    case PortEvent::Kind::DeviceMissing:
      next.activity = Activity::WaitingForDevice;
      next.shown = keptAfterLeaving(state.shown);
      break;
    case PortEvent::Kind::NoSuchDevice:
      next.activity = Activity::NoSuchDevice;
      next.shown.reset();
      break;
    case PortEvent::Kind::WaitingForUnit:
    case PortEvent::Kind::UnitLeft:
      next.activity = Activity::WaitingForUnit;
      next.shown = keptAfterLeaving(state.shown);
      break;
    case PortEvent::Kind::UnitArrived:
      next.activity = Activity::Configuring;
      next.unit = event.unit;
      next.step = ConfigureStep::Opening;
      next.field.reset();
      next.shown.reset();
      break;
    case PortEvent::Kind::Step:
      next.activity = Activity::Configuring;
      next.step = event.step;
      next.field = event.field;
      break;
    case PortEvent::Kind::UnitFinished:
      next.activity = Activity::WaitingForLeave;
      next.unit = event.result.unit;
      next.shown = event.result;
      break;
    case PortEvent::Kind::Stopped:
      next.activity = Activity::Stopped;
      break;
  }
  return next;
}

}  // namespace station

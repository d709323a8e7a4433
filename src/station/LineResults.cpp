/*
 * Copies one unit's record into a station result, sorting its status into an outcome and, for a
 * failed unit, a reason.
 */
#include "station/LineResults.h"

namespace station {

namespace {

FailureReason reasonOfStatus(int status) {
  switch (status) {
    case cli::kNoModem:
      return FailureReason::NoModem;
    case cli::kRefused:
      return FailureReason::SettingRefused;
    case cli::kVerifyMismatch:
      return FailureReason::ReadBackDifferent;
    case cli::kStoppedAnswering:
      return FailureReason::StoppedAnswering;
    case cli::kPortUnavailable:
      return FailureReason::PortLost;
    // A status with no case above becomes Other, so a new failure code needs its own case to be
    // told apart.
    default:
      return FailureReason::Other;
  }
}

}  // namespace

UnitResult unitResultOf(const cli::UnitRecord& record, const cli::WriteFields& wanted) {
  UnitResult result;
  result.unit = record.unit;
  result.status = record.status;
  // Status is tested first: a failing record counts as Failed even when alreadySet is true.
  result.outcome = record.status != cli::kDone ? UnitOutcome::Failed
                   : record.alreadySet         ? UnitOutcome::AlreadySet
                                               : UnitOutcome::Done;
  if (result.outcome == UnitOutcome::Failed) result.reason = reasonOfStatus(record.status);
  result.wanted = wanted;
  result.before = record.before;
  result.after = record.after;
  result.tookMs = record.tookMs;
  return result;
}

}  // namespace station

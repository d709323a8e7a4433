/*
 * Turns a run's counters into a rate and a line of text, names outcomes, and keeps the recent
 * results within their limit.
 */
#include "station/RunSummary.h"

#include "station/StationTexts.h"

namespace station {

std::optional<int> unitsPerHour(const RunCounters& counters, int64_t nowMs) {
  const int64_t elapsed = nowMs - counters.startedAtMs;
  if (elapsed < kRateAfterMs) return std::nullopt;
  constexpr int64_t kHourMs = 3600 * 1000;
  // Adding half the divisor rounds to the nearest whole number: 2 units in 70000 ms give (7200000
  // + 35000) / 70000 = 103, where the exact rate is 102.86. The product is 64-bit because kHourMs
  // is.
  return static_cast<int>((counters.finished() * kHourMs + elapsed / 2) / elapsed);
}

QString countersText(const RunCounters& counters, int64_t nowMs) {
  const std::optional<int> rate = unitsPerHour(counters, nowMs);
  return translated(texts::kCounters)
      .arg(counters.tally.done)
      .arg(counters.tally.alreadySet)
      .arg(counters.tally.failed)
      .arg(rate ? QString::number(*rate) : translated(texts::kNoRateYet));
}

QString outcomeText(UnitOutcome outcome) {
  switch (outcome) {
    case UnitOutcome::Done:
      return translated(texts::kDone);
    case UnitOutcome::AlreadySet:
      return translated(texts::kAlreadySet);
    case UnitOutcome::Failed:
      return translated(texts::kFailed);
  }
  return {};
}

void RecentResults::add(ResultRow row) {
  rows_.push_front(std::move(row));
  // One row goes in at a time, so dropping one is enough: the 201st row pushes out the oldest.
  if (rows_.size() > kMaxRows) rows_.pop_back();
}

}  // namespace station

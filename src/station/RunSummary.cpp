#include "station/RunSummary.h"

#include "station/StationTexts.h"

namespace station {

int unitsPerHour(const RunCounters& counters, int64_t nowMs) {
  const int64_t elapsed = nowMs - counters.startedAtMs;
  if (counters.finished() == 0 || elapsed <= 0) return 0;
  constexpr int64_t kHourMs = 3600 * 1000;
  return static_cast<int>((counters.finished() * kHourMs + elapsed / 2) / elapsed);
}

QString countersText(const RunCounters& counters, int64_t nowMs) {
  return tr(texts::kCounters)
      .arg(counters.tally.done)
      .arg(counters.tally.alreadySet)
      .arg(counters.tally.failed)
      .arg(unitsPerHour(counters, nowMs));
}

QString outcomeText(UnitOutcome outcome) {
  switch (outcome) {
    case UnitOutcome::Done:
      return tr(texts::kDone);
    case UnitOutcome::AlreadySet:
      return tr(texts::kAlreadySet);
    case UnitOutcome::Failed:
      return tr(texts::kFailed);
  }
  return {};
}

void RecentResults::add(ResultRow row) {
  rows_.push_front(std::move(row));
  if (rows_.size() > kMaxRows) rows_.pop_back();
}

}  // namespace station

#pragma once

// The counters of a run and the table of its last results. Pure: no widgets.
//   RunCounters        the line's tally of units done, already set and failed since Start,
//                      and when Start was
//   unitsPerHour()     the units finished per hour since Start, rounded; nothing in the
//                      first minute, when one or two units would make a wild figure
//   countersText()     "完成 3    已是目标设置 1    失败 1    每小时 120 台"
//   ResultRow          one row of the table: the log's row of a unit, with its outcome
//   RecentResults      the last rows, newest first, at most a fixed number of them

#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

#include "station/TileModel.h"

namespace station {

struct RunCounters {
  production::ProvisionTally tally;
  int64_t startedAtMs = 0;

  int finished() const { return tally.done + tally.alreadySet + tally.failed; }
};

inline constexpr int64_t kRateAfterMs = 60 * 1000;
std::optional<int> unitsPerHour(const RunCounters& counters, int64_t nowMs);
QString countersText(const RunCounters& counters, int64_t nowMs);

struct ResultRow {
  QString time;
  QString port;
  int unit = 0;
  UnitOutcome outcome = UnitOutcome::Done;
  QString message;  // as the log records it
};

// The words of an outcome in the table.
QString outcomeText(UnitOutcome outcome);

class RecentResults {
 public:
  static constexpr std::size_t kMaxRows = 200;
  void add(ResultRow row);
  const std::deque<ResultRow>& rows() const { return rows_; }

 private:
  std::deque<ResultRow> rows_;
};

}  // namespace station

#pragma once

// The production-line station on every port at once, in one event loop.
//   Units are numbered 1, 2, ... across the run in the order of their first answers. With
//   a count, once that many units have started every station stops waiting; the units
//   already started are finished and recorded. requestStop() (the first Ctrl-C or
//   SIGTERM) does the same at once; abandon() (the second) stops every station at once and
//   hands out the units in progress as far as they got.
//   onUnit gets each unit's record as it is done, onStatus each station's status as it
//   changes; onFinished runs once every station has stopped. exitStatus(): 0 when every unit
//   succeeded or was already set, else the largest status among the units and the ports that were
//   never opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "line/PortTarget.h"
#include "line/ProvisionReport.h"
#include "line/ProvisionStation.h"

namespace production {

class ProvisionRun {
 public:
  ProvisionRun(TimerFactory& timers, std::function<int64_t()> nowMs,
               std::function<std::string()> timeText, LineOptions options,
               std::vector<PortTarget> targets);
  ~ProvisionRun();

  void start();
  void requestStop();
  std::vector<UnitRecord> abandon();
  bool finished() const;
  int exitStatus() const;
  const ProvisionTally& tally() const { return tally_; }
  // The ports that could not be resolved or never opened, with status 2 and the reason.
  std::vector<PortResult> portFailures() const;

  std::function<void(const UnitRecord&)> onUnit;
  std::function<void()> onFinished;
  // A port that cannot be opened when the run starts (waiting: its station waits for the
  // device), or a name that maps to no device (not waiting). onPortJoined: a port that
  // could not be opened opened later.
  std::function<void(const PortResult&, bool waiting)> onPortUnavailable;
  std::function<void(const std::string&)> onPortJoined;
  // Each station's status as it changes (ProvisionStation.h), for a view of every port.
  std::function<void(const StationStatus&)> onStatus;
  const std::vector<std::unique_ptr<ProvisionStation>>& stations() const { return stations_; }

 private:
  int unitStarted();
  void unitDone(const UnitRecord& record);
  void stationStopped();

  LineOptions options_;
  std::vector<PortTarget> targets_;
  std::vector<std::unique_ptr<ProvisionStation>> stations_;  // null for an unresolved target
  int unitsStarted_ = 0;
  int worstUnitStatus_ = kDone;
  bool stopping_ = false;
  bool reported_ = false;
  ProvisionTally tally_;
};

}  // namespace production

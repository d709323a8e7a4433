#include "line/ProvisionRun.h"

#include <algorithm>

#include "line/SessionTexts.h"

namespace production {

ProvisionRun::ProvisionRun(TimerFactory& timers, std::function<int64_t()> nowMs,
                           std::function<std::string()> timeText, LineOptions options,
                           std::vector<PortTarget> targets)
    : options_(std::move(options)), targets_(std::move(targets)) {
  for (const PortTarget& target : targets_) {
    if (target.sioPort == 0) {
      stations_.push_back(nullptr);
      continue;
    }
    auto station = std::make_unique<ProvisionStation>(timers, nowMs, target.sioPort, target.name,
                                                      options_, target.openFailureReason);
    station->timeText = timeText;
    station->onUnitStarted = [this] { return unitStarted(); };
    station->onUnitDone = [this](const UnitRecord& record) { unitDone(record); };
    station->onStopped = [this] { stationStopped(); };
    station->onPortUnavailable = [this](const PortResult& failure) {
      if (onPortUnavailable) onPortUnavailable(failure, true);
    };
    station->onStatus = [this](const StationStatus& status) {
      if (onStatus) onStatus(status);
    };
    const std::string name = target.name;
    station->onPortJoined = [this, name] {
      if (onPortJoined) onPortJoined(name);
    };
    stations_.push_back(std::move(station));
  }
}

ProvisionRun::~ProvisionRun() = default;

void ProvisionRun::start() {
  for (const PortResult& failure : portFailures()) {
    if (onPortUnavailable) onPortUnavailable(failure, false);  // names that map to no device
  }
  for (auto& station : stations_) {
    if (station && !stopping_) station->start();
  }
  stationStopped();
}

bool ProvisionRun::finished() const {
  return std::all_of(stations_.begin(), stations_.end(),
                     [](const auto& station) { return !station || station->stopped(); });
}

void ProvisionRun::requestStop() {
  stopping_ = true;
  for (auto& station : stations_) {
    if (station && !station->stopped()) station->stop();
  }
}

std::vector<UnitRecord> ProvisionRun::abandon() {
  stopping_ = true;
  std::vector<UnitRecord> unfinished;
  for (auto& station : stations_) {
    if (!station || station->stopped()) continue;
    if (auto record = station->abandon()) {
      tally_.count(*record);
      worstUnitStatus_ = std::max(worstUnitStatus_, record->status);
      unfinished.push_back(*record);
    }
  }
  return unfinished;
}

int ProvisionRun::unitStarted() {
  if (stopping_) return 0;
  const int unit = ++unitsStarted_;
  if (options_.count > 0 && unitsStarted_ >= options_.count) requestStop();
  return unit;
}

void ProvisionRun::unitDone(const UnitRecord& record) {
  tally_.count(record);
  worstUnitStatus_ = std::max(worstUnitStatus_, record.status);
  if (onUnit) onUnit(record);
}

void ProvisionRun::stationStopped() {
  if (reported_ || !finished()) return;
  reported_ = true;
  if (onFinished) onFinished();
}

std::vector<PortResult> ProvisionRun::portFailures() const {
  std::vector<PortResult> out;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (!stations_[i]) {
      PortResult unresolved;
      unresolved.port = targets_[i].name;
      unresolved.reason = Reason::PortNameUnresolved;
      unresolved.status = exitStatusFor(unresolved.reason);
      unresolved.detail = targets_[i].unresolved;
      unresolved.message = sessionMessage({}, unresolved);
      out.push_back(unresolved);
    } else if (stations_[i]->portResult().status != kDone) {
      out.push_back(stations_[i]->portResult());
    }
  }
  return out;
}

int ProvisionRun::exitStatus() const {
  int status = worstUnitStatus_;
  for (const PortResult& failure : portFailures()) status = std::max(status, failure.status);
  return status;
}

}  // namespace production

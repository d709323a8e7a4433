#include "line/ProvisionStation.h"

#include <algorithm>

#include "line/LineProbes.h"
#include "line/SessionTexts.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"
#include "serial/SerialLibrary.h"

namespace production {

ProvisionStation::ProvisionStation(TimerFactory& timers, std::function<int64_t()> nowMs,
                                   int sioPort, std::string portName, const LineOptions& options,
                                   std::function<std::string()> openFailureReason)
    : timers_(timers),
      nowMs_(std::move(nowMs)),
      port_(sioPort),
      portName_(std::move(portName)),
      options_(options),
      openFailureReason_(std::move(openFailureReason)),
      stepTimer_(timers.createTimer()),
      waitOrder_(probeOrderFrom(options.line.value_or(LineSpec{9600, 'N'}))),
      likelyLine_(waitOrder_.front()) {
  portResult_.port = portName_;
  status_.port = portName_;
  stepTimer_->setOnTick([this] {
    stepTimer_->setEnabled(false);
    auto step = std::move(step_);
    step_ = nullptr;
    if (step) step();
  });
}

ProvisionStation::~ProvisionStation() {
  session_.reset();
  if (portOpen_) sio_close(port_);
}

void ProvisionStation::setPhase(StationPhase phase) {
  const bool configuring = phase == StationPhase::Reading || phase == StationPhase::Writing;
  if (told_ && status_.phase == phase && !configuring) return;
  told_ = true;
  status_.phase = phase;
  status_.session = {};
  if (onStatus) onStatus(status_);
}

void ProvisionStation::after(int ms, std::function<void()> then) {
  step_ = std::move(then);
  stepTimer_->setEnabled(false);
  stepTimer_->setInterval(std::max(ms, 1));
  stepTimer_->setEnabled(true);
}

void ProvisionStation::start() {
  if (sio_open(port_) != kSioOk) {
    portResult_.detail = openFailureReason_ ? openFailureReason_() : std::string();
    portResult_.reason = Reason::PortUnavailable;
    portResult_.status = exitStatusFor(portResult_.reason);
    portResult_.message = sessionMessage({}, portResult_);
    if (onPortUnavailable) onPortUnavailable(portResult_);
    setPhase(StationPhase::WaitingForDevice);
    return after(kReopenMs, [this] { reopen(); });
  }
  portOpen_ = true;
  waitForUnit();
}

void ProvisionStation::stop() {
  stopRequested_ = true;
  if (status_.phase != StationPhase::Reading && status_.phase != StationPhase::Writing &&
      status_.phase != StationPhase::Stopped) {
    finishStation();
  }
}

std::optional<UnitRecord> ProvisionStation::abandon() {
  std::optional<UnitRecord> out;
  const bool reading = status_.phase == StationPhase::Reading;
  const bool writing = status_.phase == StationPhase::Writing;
  // The values read so far are the unit's "before" values as far as they are known.
  if (reading && session_) before_ = session_->result().values;
  if (reading || writing) {
    PortResult session;
    if (writing && session_) session = session_->result();
    session.reason = Reason::UnitInterrupted;
    UnitRecord record;
    record.time = timeText ? timeText() : std::string();
    record.port = portName_;
    record.unit = status_.unit;
    record.status = exitStatusFor(session.reason);
    record.verified = options_.verify;
    record.before = before_;
    record.after = valuesAfter(before_, writing_, session.settings, nullptr);
    record.session = std::move(session);
    record.tookMs = nowMs_() - unitStartedMs_;
    record.message = unitMessage(sessionOptions_, record);
    status_.lastUnit = record;
    out = record;
  }
  session_.reset();
  stopRequested_ = true;
  if (status_.phase != StationPhase::Stopped) finishStation();
  return out;
}

void ProvisionStation::finishStation() {
  stepTimer_->setEnabled(false);
  step_ = nullptr;
  if (portOpen_) sio_close(port_);
  portOpen_ = false;
  setPhase(StationPhase::Stopped);
  if (onStopped) onStopped();
}

void ProvisionStation::discardInput() {
  char buffer[512];
  while (sio_iqueue(port_) > 0 && sio_read(port_, buffer, sizeof buffer) > 0) {
  }
  received_.clear();
}

ProvisionStation::Sent ProvisionStation::sendProbe(const LineSpec& line, int* waitMs) {
  switch (applyProbeLine(port_, line)) {
    case kSioOk:
      break;
    case kSioLineRefused:
      return Sent::LineRefused;
    default:
      return Sent::PortFailed;
  }
  discardInput();
  const std::string& probe = protocol::kProbeCommand;
  if (sio_write(port_, probe.data(), static_cast<int>(probe.size())) !=
      static_cast<int>(probe.size())) {
    return Sent::PortFailed;
  }
  *waitMs = wireTimeMs(static_cast<int>(probe.size()) + protocol::kDetectReplyBytes, line) +
            options_.timeoutMs;
  return Sent::Yes;
}

bool ProvisionStation::refused(const LineSpec& line) const {
  const auto& lines = status_.refusedLines;
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void ProvisionStation::lineRefused(const LineSpec& line) {
  if (refused(line)) return;
  status_.refusedLines.push_back(line);
  if (onStatus) onStatus(status_);
}

ProvisionStation::ProbeOutcome ProvisionStation::collectProbeReply() {
  const int waiting = sio_iqueue(port_);
  if (waiting < 0) return ProbeOutcome::PortFailed;
  if (waiting > 0) {
    std::string chunk(static_cast<std::size_t>(waiting), '\0');
    const int n = sio_read(port_, chunk.data(), waiting);
    if (n < 0) return ProbeOutcome::PortFailed;
    received_.append(chunk.data(), static_cast<std::size_t>(n));
  }
  const bool heard = !received_.empty();
  bool answered = false;
  while (const std::optional<std::string> line = protocol::takeLine(received_)) {
    const protocol::Reply reply = protocol::nextReply(*line);
    if (reply.kind == protocol::ReplyKind::Detect && !reply.rest) answered = true;
  }
  protocol::keepLineTail(received_);
  return answered ? ProbeOutcome::Answered : heard ? ProbeOutcome::Heard : ProbeOutcome::Silent;
}

void ProvisionStation::portFailed() {
  if (portOpen_) sio_close(port_);
  portOpen_ = false;
  if (stopRequested_) return finishStation();
  setPhase(StationPhase::WaitingForDevice);
  after(kReopenMs, [this] { reopen(); });
}

void ProvisionStation::reopen() {
  if (sio_open(port_) != kSioOk) return after(kReopenMs, [this] { reopen(); });
  portOpen_ = true;
  if (portResult_.reason == Reason::PortUnavailable) {
    portResult_ = {};
    portResult_.port = portName_;
    if (onPortJoined) onPortJoined();
  }
  waitForUnit();
}

void ProvisionStation::waitForUnit() {
  if (stopRequested_) return finishStation();
  setPhase(StationPhase::WaitingForUnit);
  waitNext_ = 0;
  waitSlot_ = 0;
  waitProbe();
}

std::optional<LineSpec> ProvisionStation::nextWaitLine() {
  const bool likelyUsable = !refused(likelyLine_);
  if (likelyUsable && waitSlot_++ % 2 == 0) return likelyLine_;
  for (std::size_t tried = 0; tried < waitOrder_.size(); ++tried) {
    const LineSpec line = waitOrder_[waitNext_];
    waitNext_ = (waitNext_ + 1) % waitOrder_.size();
    if (line != likelyLine_ && !refused(line)) return line;
  }
  if (likelyUsable) return likelyLine_;
  return std::nullopt;
}

void ProvisionStation::waitProbe() {
  const std::optional<LineSpec> next = nextWaitLine();
  if (!next) {
    // The port takes none of the 18 line settings: no unit can ever be found on it.
    portResult_.reason = Reason::LineSettingRefused;
    portResult_.line = status_.refusedLines.back();
    portResult_.status = exitStatusFor(portResult_.reason);
    portResult_.message = sessionMessage({}, portResult_);
    return finishStation();
  }
  const LineSpec line = *next;
  int waitMs = 0;
  probeSentMs_ = nowMs_();
  switch (sendProbe(line, &waitMs)) {
    case Sent::PortFailed:
      return portFailed();
    case Sent::LineRefused:
      lineRefused(line);
      return after(kWaitSlotMs, [this] { waitProbe(); });
    case Sent::Yes:
      break;
  }
  after(waitMs, [this, line, waitMs] {
    switch (collectProbeReply()) {
      case ProbeOutcome::Answered:
        return unitAnswered(line);
      case ProbeOutcome::PortFailed:
        return portFailed();
      case ProbeOutcome::Heard:
      case ProbeOutcome::Silent:
        break;
    }
    after(kWaitSlotMs - waitMs, [this] { waitProbe(); });
  });
}

void ProvisionStation::unitAnswered(const LineSpec& line) {
  // Configuring from here on, so that a stop the new unit brings about (the run's count
  // reached) lets it be finished first.
  status_.phase = StationPhase::Reading;
  const int unit = onUnitStarted ? onUnitStarted() : 0;
  if (unit == 0) return finishStation();
  status_.unit = unit;
  // A unit's time counts from the probe it first answered, so it is never understated.
  unitStartedMs_ = probeSentMs_;
  // Without a line in the options, the next unit most likely comes as this one came.
  if (!options_.line) likelyLine_ = line;
  before_ = {};
  writing_ = {};
  foundAt_ = line;
  SessionOptions read;
  read.command = SessionCommand::Read;
  read.line = line;
  read.timeoutMs = options_.timeoutMs;
  read.verify = options_.verify;
  // The session opens the port itself (a fresh handle) and closes it when done.
  portOpen_ = false;
  startSession(read, &ProvisionStation::readDone);
}

void ProvisionStation::startSession(SessionOptions options, void (ProvisionStation::*done)()) {
  sessionOptions_ = std::move(options);
  setPhase(sessionOptions_.command == SessionCommand::Read ? StationPhase::Reading
                                                           : StationPhase::Writing);
  session_ = std::make_unique<ModemSession>(timers_, port_, portName_, sessionOptions_,
                                            openFailureReason_);
  session_->onFinished = [this, done] { after(0, [this, done] { (this->*done)(); }); };
  session_->onProgress = [this] {
    if (!session_ || session_->progress() == status_.session) return;
    status_.session = session_->progress();
    if (onStatus) onStatus(status_);
  };
  session_->start();
}

void ProvisionStation::readDone() {
  const PortResult result = session_->result();
  session_.reset();
  before_ = result.values;
  leaveLines_ = {result.foundAt.value_or(foundAt_)};
  // A field that did not answer counts as differing; a unit lost or not found is failed.
  const bool readable = result.reason == Reason::None ||
                        (result.reason == Reason::FieldsUnanswered && result.foundAt);
  if (!readable) return record(result, nullptr);
  writing_ = differingFields(options_.wanted, before_);
  if (writing_.empty()) return record(result, nullptr);
  SessionOptions write = sessionOptions_;
  write.command = SessionCommand::Write;
  write.line = *result.foundAt;
  write.write = writing_;
  foundAt_ = *result.foundAt;
  startSession(write, &ProvisionStation::writeDone);
}

void ProvisionStation::writeDone() {
  const PortResult result = session_->result();
  session_.reset();
  leaveLines_ = {result.foundAt.value_or(foundAt_)};
  const SettingStates::Setting* serial = result.settings.find(Field::Serial);
  if (serial && serial->sent() && result.foundAt != writing_.serial) {
    // The serial setting went out but the unit was not found at its new settings: it may
    // hold either, so it is looked for at both.
    for (const LineSpec& line : {*writing_.serial, foundAt_}) {
      if (std::find(leaveLines_.begin(), leaveLines_.end(), line) == leaveLines_.end()) {
        leaveLines_.push_back(line);
      }
    }
  }
  // The read-back ran once every setting was acknowledged and the unit found again.
  record(result, result.settings.anyReadBack() ? &result.values : nullptr);
}

void ProvisionStation::record(const PortResult& session, const ReadValues* readBack) {
  UnitRecord record;
  record.time = timeText ? timeText() : std::string();
  record.port = portName_;
  record.unit = status_.unit;
  record.status = session.status;
  record.alreadySet = session.status == kDone && writing_.empty();
  record.verified = options_.verify;
  record.session = session;
  record.before = before_;
  record.after = valuesAfter(before_, writing_, session.settings, readBack);
  record.tookMs = nowMs_() - unitStartedMs_;
  record.message = unitMessage(sessionOptions_, record);
  status_.lastUnit = record;
  if (onUnitDone) onUnitDone(record);
  if (stopRequested_) return finishStation();
  setPhase(StationPhase::WaitingForLeave);
  leaveNext_ = 0;
  silentProbes_ = 0;
  if (sio_open(port_) != kSioOk) return portFailed();
  portOpen_ = true;
  leaveProbe();
}

void ProvisionStation::leaveProbe() {
  // Whatever arrived since the last probe's wait, however late, shows the unit is there.
  if (leaveNext_ > 0) {
    switch (collectProbeReply()) {
      case ProbeOutcome::PortFailed:
        return portFailed();  // the unit's own adapter went with it
      case ProbeOutcome::Answered:
      case ProbeOutcome::Heard:
        silentProbes_ = 0;
        break;
      case ProbeOutcome::Silent:
        break;
    }
  }
  if (silentProbes_ >= kGoneAfter || leaveLines_.empty()) return waitForUnit();
  const std::size_t index = leaveNext_ % leaveLines_.size();
  const LineSpec line = leaveLines_[index];
  int waitMs = 0;
  switch (sendProbe(line, &waitMs)) {
    case Sent::PortFailed:
      return portFailed();
    case Sent::LineRefused:
      // The unit cannot be watched at settings the port refuses.
      lineRefused(line);
      leaveLines_.erase(leaveLines_.begin() + static_cast<std::ptrdiff_t>(index));
      return leaveProbe();
    case Sent::Yes:
      break;
  }
  after(waitMs, [this, waitMs] {
    switch (collectProbeReply()) {
      case ProbeOutcome::PortFailed:
        return portFailed();
      case ProbeOutcome::Answered:
      case ProbeOutcome::Heard:
        silentProbes_ = 0;
        break;
      case ProbeOutcome::Silent:
        ++silentProbes_;
        break;
    }
    ++leaveNext_;
    after(kLeaveProbeMs - waitMs, [this] { leaveProbe(); });
  });
}

}  // namespace production

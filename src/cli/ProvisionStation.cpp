/*
 * Runs one port through a loop of timed steps: probe until a unit answers, read it, write the
 * settings that differ, report it, then probe until it falls silent. Steps hand over to each other
 * through after(), which holds at most one pending step. The port has one user at a time: the
 * station while it probes, a ModemSession while a unit is read or written, and portOpen_ is true
 * only for the station's own handle. A stop asked for during a session is only flagged, and takes
 * effect once the unit is recorded.
 */
#include "cli/ProvisionStation.h"

#include <algorithm>

#include "cli/LineProbes.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"
#include "serial/SerialLibrary.h"

namespace cli {

namespace {

constexpr int kDetectReplyBytes = 9;  // "COMISOK\r\n"
// Bound on unfinished bytes kept between reads, so noise without a line end cannot grow received_
// for ever.
constexpr std::size_t kMaxLineBytes = 256;

bool startsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

}  // namespace

// The invocation is kept by reference and must outlive the station. likelyLine_ is taken from
// waitOrder_, so waitOrder_ has to stay declared before it.
ProvisionStation::ProvisionStation(TimerFactory& timers, std::function<int64_t()> nowMs,
                                   int sioPort, std::string portName, const Invocation& invocation,
                                   WriteFields wanted,
                                   std::function<std::string()> openFailureReason)
    : timers_(timers),
      nowMs_(std::move(nowMs)),
      port_(sioPort),
      portName_(std::move(portName)),
      invocation_(invocation),
      wanted_(std::move(wanted)),
      openFailureReason_(std::move(openFailureReason)),
      stepTimer_(timers.createTimer()),
      waitOrder_(probeOrderFrom(invocation.line.value_or(LineSpec{9600, 'N'}))),
      likelyLine_(waitOrder_.front()) {
  portResult_.port = portName_;
  stepTimer_->setOnTick([this] {
    stepTimer_->setEnabled(false);
    // The step is moved out before it runs because it usually calls after(), which assigns step_
    // and would otherwise destroy the closure being executed.
    auto step = std::move(step_);
    step_ = nullptr;
    if (step) step();
  });
}

ProvisionStation::~ProvisionStation() {
  session_.reset();
  if (portOpen_) sio_close(port_);
}

// Replaces any step still pending. Callers may pass a negative rest: a 300 ms wait in a 250 ms
// slot gives -50, which becomes 1 ms.
void ProvisionStation::after(int ms, std::function<void()> then) {
  step_ = std::move(then);
  stepTimer_->setEnabled(false);
  stepTimer_->setInterval(std::max(ms, 1));
  stepTimer_->setEnabled(true);
}

void ProvisionStation::start() {
  if (sio_open(port_) != kSioOk) {
    const std::string reason = openFailureReason_ ? openFailureReason_() : std::string();
    portResult_.status = kPortUnavailable;
    portResult_.message = reason.empty() ? "cannot open " + portName_ : reason;
    if (onPortUnavailable) onPortUnavailable(portResult_);
    phase_ = Phase::Reopening;
    return after(kReopenMs, [this] { reopen(); });
  }
  portOpen_ = true;
  waitForUnit();
}

// A unit in Reading or Writing is left to finish; record() then sees the flag and ends the station
// instead of probing on.
void ProvisionStation::stop() {
  stopRequested_ = true;
  if (phase_ != Phase::Reading && phase_ != Phase::Writing && phase_ != Phase::Stopped) {
    finishStation();
  }
}

std::optional<UnitRecord> ProvisionStation::abandon() {
  std::optional<UnitRecord> out;
  // The values read so far are the unit's "before" values as far as they are known.
  if (phase_ == Phase::Reading && session_) before_ = session_->result().values;
  // While reading, writing_ is still empty, so the record carries only the before values; while
  // writing, the session's result tells which settings were acknowledged.
  if (phase_ == Phase::Reading || phase_ == Phase::Writing) {
    WriteReport report;
    if (phase_ == Phase::Writing && session_) report = writeReportOf(session_->result(), writing_);
    report.reason = "interrupted before the unit was finished";
    UnitRecord record;
    record.time = timeText ? timeText() : std::string();
    record.port = portName_;
    record.unit = unit_;
    record.status = kStoppedAnswering;
    record.before = before_;
    record.after = valuesAfter(before_, writing_, report, nullptr);
    record.tookMs = nowMs_() - unitStartedMs_;
    record.message = unitMessage(record, report, false);
    out = record;
  }
  // portOpen_ is false during a session, so finishStation() does not close the port a second time
  // after the session has gone.
  session_.reset();
  stopRequested_ = true;
  if (phase_ != Phase::Stopped) finishStation();
  return out;
}

// Drops the pending step first, so no probe can run on the closed port. The phase is set before
// onStopped, which therefore already sees stopped() as true.
void ProvisionStation::finishStation() {
  stepTimer_->setEnabled(false);
  step_ = nullptr;
  if (portOpen_) sio_close(port_);
  portOpen_ = false;
  phase_ = Phase::Stopped;
  if (onStopped) onStopped();
}

void ProvisionStation::discardInput() {
  char buffer[512];
  while (sio_iqueue(port_) > 0 && sio_read(port_, buffer, sizeof buffer) > 0) {
  }
  received_.clear();
}

// The order matters: the line settings are applied, bytes received earlier are thrown away, and
// only then does the probe go out. waitMs is set only on success, and a partly written probe
// counts as a port failure.
bool ProvisionStation::sendProbe(const LineSpec& line, int* waitMs) {
  if (applyProbeLine(port_, line) != kSioOk) return false;
  discardInput();
  const std::string& probe = protocol::kProbeCommand;
  if (sio_write(port_, probe.data(), static_cast<int>(probe.size())) !=
      static_cast<int>(probe.size())) {
    return false;
  }
  *waitMs =
      wireTimeMs(static_cast<int>(probe.size()) + kDetectReplyBytes, line) + invocation_.timeoutMs;
  return true;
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
  // Taken before the loop consumes whole lines, so a complete line that is no detect answer still
  // counts as heard.
  const bool heard = !received_.empty();
  bool answered = false;
  // Only whole lines are judged. With "COMISOK\r\nCO" the first line answers and "CO" stays in
  // received_ for the next call, unless discardInput() clears it first.
  for (std::size_t end; (end = received_.find("\r\n")) != std::string::npos;) {
    const std::string line = received_.substr(0, end + 2);
    received_.erase(0, end + 2);
    const protocol::Reply reply = protocol::nextReply(line);
    if (reply.kind == protocol::ReplyKind::Detect && !reply.rest) answered = true;
  }
  // Keeps the newest bytes: of 300, the first 44 are dropped, so a line end still to come can
  // complete the tail.
  if (received_.size() > kMaxLineBytes) received_.erase(0, received_.size() - kMaxLineBytes);
  return answered ? ProbeOutcome::Answered : heard ? ProbeOutcome::Heard : ProbeOutcome::Silent;
}

// Reached only while no unit is in work, before onUnitStarted or after onUnitDone, so no record is
// lost here.
void ProvisionStation::portFailed() {
  if (portOpen_) sio_close(port_);
  portOpen_ = false;
  if (stopRequested_) return finishStation();
  phase_ = Phase::Reopening;
  after(kReopenMs, [this] { reopen(); });
}

void ProvisionStation::reopen() {
  if (sio_open(port_) != kSioOk) return after(kReopenMs, [this] { reopen(); });
  portOpen_ = true;
  // Only start() sets a failure status, so a port that drops out later comes back without
  // onPortJoined.
  if (portResult_.status != kDone) {
    portResult_.status = kDone;
    portResult_.message.clear();
    if (onPortJoined) onPortJoined();
  }
  waitForUnit();
}

void ProvisionStation::waitForUnit() {
  if (stopRequested_) return finishStation();
  phase_ = Phase::Waiting;
  waitNext_ = 0;
  waitSlot_ = 0;
  waitProbe();
}

// Even slots give the likely line, odd slots walk the others. With the order A, B, C and A likely,
// the probes go A, B, A, C, A, B. The loop ends only if waitOrder_ holds a line other than
// likelyLine_.
LineSpec ProvisionStation::nextWaitLine() {
  if (waitSlot_++ % 2 == 0) return likelyLine_;
  LineSpec line;
  do {
    line = waitOrder_[waitNext_];
    waitNext_ = (waitNext_ + 1) % waitOrder_.size();
  } while (line == likelyLine_);
  return line;
}

void ProvisionStation::waitProbe() {
  const LineSpec line = nextWaitLine();
  int waitMs = 0;
  probeSentMs_ = nowMs_();
  if (!sendProbe(line, &waitMs)) return portFailed();
  after(waitMs, [this, line, waitMs] {
    switch (collectProbeReply()) {
      case ProbeOutcome::Answered:
        return unitAnswered(line);
      case ProbeOutcome::PortFailed:
        return portFailed();
      // Bytes without a whole answer do not prove these settings right, so the search goes on as
      // after silence.
      case ProbeOutcome::Heard:
      case ProbeOutcome::Silent:
        break;
    }
    after(kWaitSlotMs - waitMs, [this] { waitProbe(); });
  });
}

void ProvisionStation::unitAnswered(const LineSpec& line) {
  phase_ = Phase::Reading;
  unit_ = onUnitStarted ? onUnitStarted() : 0;
  // A missing callback also gives 0, so a station without onUnitStarted stops at its first answer.
  if (unit_ == 0) return finishStation();
  // A unit's time counts from the probe it first answered, so it is never understated.
  unitStartedMs_ = probeSentMs_;
  // Without --line, the next unit most likely comes as this one came.
  if (!invocation_.line) likelyLine_ = line;
  // Cleared for each unit, so that a failed or abandoned read is not reported with the values of
  // the unit before.
  before_ = {};
  writing_ = {};
  sessionInvocation_ = invocation_;
  sessionInvocation_.command = Command::Read;
  sessionInvocation_.line = line;
  // The session opens the port itself (a fresh handle) and closes it when done.
  portOpen_ = false;
  session_ = std::make_unique<ModemSession>(timers_, port_, portName_, sessionInvocation_,
                                            WriteFields{}, openFailureReason_);
  // Goes through the timer because readDone() destroys the session, which must not happen inside
  // the session's own callback.
  session_->onFinished = [this] { after(0, [this] { readDone(); }); };
  session_->start();
}

void ProvisionStation::readDone() {
  const PortResult result = session_->result();
  session_.reset();
  before_ = result.values;
  // Falls back to the line the probe was answered at when the session did not find the unit.
  leaveLines_ = {result.foundAt.value_or(*sessionInvocation_.line)};
  // A field that did not answer counts as differing; a unit lost or not found is failed.
  const bool readable =
      result.status == kDone || (result.status == kStoppedAnswering && result.foundAt &&
                                 startsWith(result.message, "no valid answer for"));
  if (!readable) {
    WriteReport report;
    report.reason = result.message;
    return record(result.status, report, nullptr);
  }
  writing_ = differingFields(wanted_, before_);
  // A kDone status with nothing in writing_ is what record() reports as already set. This also
  // covers a unit that gave no answer for a field the file does not set.
  if (writing_.empty()) return record(kDone, {}, nullptr);
  phase_ = Phase::Writing;
  sessionInvocation_.command = Command::Write;
  sessionInvocation_.line = *result.foundAt;
  session_ = std::make_unique<ModemSession>(timers_, port_, portName_, sessionInvocation_, writing_,
                                            openFailureReason_);
  session_->onFinished = [this] { after(0, [this] { writeDone(); }); };
  session_->start();
}

void ProvisionStation::writeDone() {
  const PortResult result = session_->result();
  session_.reset();
  const WriteReport report = writeReportOf(result, writing_);
  // The read-back ran once every setting was acknowledged and the unit found again.
  const bool readBack = invocation_.verify && report.unacknowledged.empty() &&
                        report.notSent.empty() &&
                        !startsWith(report.reason, "the modem acknowledged serial");
  leaveLines_ = {result.foundAt.value_or(*sessionInvocation_.line)};
  // The report names settings by label, so the serial setting's own label, such as "serial
  // 19200O", is built and looked up among those not sent.
  const bool serialSent =
      writing_.serial &&
      std::find(report.notSent.begin(), report.notSent.end(),
                writeLabels(WriteFields{{}, {}, {}, writing_.serial})[0]) == report.notSent.end();
  // An empty foundAt also differs from the wanted line. Changing 9600N to 19200O with the unit
  // lost, leaveLines_ starts as 9600N and gains 19200O; the search below prevents duplicates.
  if (serialSent && result.foundAt != writing_.serial) {
    // The serial setting went out but the unit was not found at its new settings: it may
    // hold either, so it is looked for at both.
    for (const LineSpec& line : {*writing_.serial, *sessionInvocation_.line}) {
      if (std::find(leaveLines_.begin(), leaveLines_.end(), line) == leaveLines_.end()) {
        leaveLines_.push_back(line);
      }
    }
  }
  record(result.status, report, readBack ? &result.values : nullptr);
}

void ProvisionStation::record(int status, const WriteReport& report, const ReadValues* readBack) {
  UnitRecord record;
  record.time = timeText ? timeText() : std::string();
  record.port = portName_;
  record.unit = unit_;
  record.status = status;
  record.alreadySet = status == kDone && writing_.empty();
  record.before = before_;
  record.after = valuesAfter(before_, writing_, report, readBack);
  record.tookMs = nowMs_() - unitStartedMs_;
  // Built last, since the message is made from the record's other fields.
  record.message = unitMessage(record, report, invocation_.verify);
  if (onUnitDone) onUnitDone(record);
  if (stopRequested_) return finishStation();
  phase_ = Phase::Leaving;
  leaveNext_ = 0;
  silentProbes_ = 0;
  // The session used its own handle, so the station opens the port again to probe. The unit has
  // been reported by now, and a failure here cannot cost its record.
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
  // Checked after the late bytes were collected, so a reply in the slot after the fourth silent
  // probe still resets the count.
  if (silentProbes_ >= kGoneAfter) return waitForUnit();
  // With two lines the probes alternate, so four silent ones mean that each line was tried twice.
  const LineSpec line = leaveLines_[leaveNext_ % leaveLines_.size()];
  int waitMs = 0;
  if (!sendProbe(line, &waitMs)) return portFailed();
  after(waitMs, [this, waitMs] {
    switch (collectProbeReply()) {
      case ProbeOutcome::PortFailed:
        return portFailed();
      case ProbeOutcome::Answered:
      // Unlike in the waiting phase, garbled bytes are enough here: they show that a unit is still
      // attached, whatever its settings.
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

}  // namespace cli

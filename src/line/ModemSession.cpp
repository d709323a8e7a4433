/*
 * Drives one modem on one serial port through a single command, without blocking. start() opens
 * the port and, as a rule, searches for the line the modem answers at; from then on a step that
 * expects a reply sends its command through ask() and leaves a handler, which runs on the reply
 * or, empty-handed, on the deadline, and starts the next step. After a reply the next ask() is
 * parked until the settle timer has run out. Whatever the outcome, finish() stops the timers,
 * closes the port and reports result_ once. One reply is awaited at a time.
 */
#include "line/ModemSession.h"

#include <algorithm>

#include "line/LineProbes.h"
#include "line/SessionTexts.h"
#include "protocol/Commands.h"
#include "protocol/Fields.h"
#include "protocol/ProbeTable.h"
#include "protocol/ValueTables.h"
#include "serial/SerialLibrary.h"

namespace production {

using protocol::Reply;
using protocol::ReplyKind;

namespace {

constexpr int kBroadcastPeriodMs = 1000;
constexpr int kNewSerialAttempts = 3;

// "[x]" gives x and "[]" gives an empty text; a lone "[" has no partner and is returned as it is.
std::string withoutBrackets(const std::string& text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// The field of a read reply alone, when its value is one the window's lists hold.
std::optional<ReadValues> valueOf(const Reply& reply) {
  ReadValues value;
  switch (reply.kind) {
    case ReplyKind::Channel:
      if (!protocol::isChannelText(reply.value)) return std::nullopt;
      value.channel = std::stoi(reply.value);
      value.frequency = withoutBrackets(reply.frequency);
      return value;
    case ReplyKind::Power:
      if (!reply.powerDigit) return std::nullopt;
      value.powerItem = powerItemForCode(*reply.powerDigit);
      if (!value.powerItem) return std::nullopt;
      return value;
    case ReplyKind::AirRate:
      value.airRate = airRateNamed(reply.value);
      if (!value.airRate) return std::nullopt;
      return value;
    case ReplyKind::Serial:
      if (!protocol::isSerialSpeedText(reply.value) || !reply.parityLetter ||
          !protocol::parityItemForLetter(*reply.parityLetter))
        return std::nullopt;
      value.serial = LineSpec{std::stoi(reply.value), *reply.parityLetter};
      return value;
    case ReplyKind::LoneLf:
    case ReplyKind::Ack:
    case ReplyKind::Not:
    case ReplyKind::Detect:
    case ReplyKind::Unrecognised:
      return std::nullopt;
  }
  return std::nullopt;
}

bool isReadReply(ReplyKind kind) {
  return protocol::fieldOfReply(kind).has_value();
}

// Copies the field that from holds; onlyIntoEmpty leaves a field that already has a value.
void fill(const ReadValues& from, ReadValues* into, bool onlyIntoEmpty) {
  const auto copy = [onlyIntoEmpty](const auto& value, auto& target) {
    if (!value || (onlyIntoEmpty && target)) return false;
    target = value;
    return true;
  };
  for (const protocol::FieldRow& row : protocol::kFields) {
    switch (row.field) {
      case Field::Channel:
        if (copy(from.channel, into->channel)) into->frequency = from.frequency;
        break;
      case Field::Power:
        copy(from.powerItem, into->powerItem);
        break;
      case Field::AirRate:
        copy(from.airRate, into->airRate);
        break;
      case Field::Serial:
        copy(from.serial, into->serial);
        break;
    }
  }
}

// Whether the write was asked to send the field.
bool given(Field field, const WriteFields& fields) {
  switch (field) {
    case Field::Channel:
      return fields.channel.has_value();
    case Field::Power:
      return fields.powerItem.has_value();
    case Field::AirRate:
      return fields.airRate.has_value();
    case Field::Serial:
      return fields.serial.has_value();
  }
  return false;
}

// The value a write sends, as people write it: "12", "low", "10K", "9600N".
std::string givenText(Field field, const WriteFields& fields) {
  switch (field) {
    case Field::Channel:
      return std::to_string(*fields.channel);
    case Field::Power:
      return powerName(*fields.powerItem);
    case Field::AirRate:
      return *fields.airRate;
    case Field::Serial:
      return lineText(*fields.serial);
  }
  return {};
}

bool answered(Field field, const ReadValues& values) {
  switch (field) {
    case Field::Channel:
      return values.channel.has_value();
    case Field::Power:
      return values.powerItem.has_value();
    case Field::AirRate:
      return values.airRate.has_value();
    case Field::Serial:
      break;
  }
  return values.serial.has_value();
}

// Whether the read-back holds what was written.
bool readBackEqual(Field field, const ReadValues& got, const WriteFields& written) {
  // Two empty optionals compare equal and an empty one differs from a value, so verify() sorts out
  // unanswered fields before it asks.
  switch (field) {
    case Field::Channel:
      return got.channel == written.channel;
    case Field::Power:
      return got.powerItem == written.powerItem;
    case Field::AirRate:
      return got.airRate == written.airRate;
    case Field::Serial:
      break;
  }
  return got.serial == written.serial;
}

Progress phase(Phase phase) {
  Progress progress;
  progress.phase = phase;
  return progress;
}

Progress atLine(Phase phase, const LineSpec& line) {
  Progress progress;
  progress.phase = phase;
  progress.line = line;
  return progress;
}

Progress ofField(Phase phase, Field field) {
  Progress progress;
  progress.phase = phase;
  progress.field = field;
  return progress;
}

}  // namespace

// A field's index here is also its index in result_.settings, which plannedSettings() fills in the
// same order; writeStep() uses one number for both.
std::vector<Field> writeOrder(const WriteFields& fields) {
  std::vector<Field> order;
  for (Field field : protocol::writeOrder())
    if (given(field, fields)) order.push_back(field);
  return order;
}

SettingStates plannedSettings(const WriteFields& fields) {
  SettingStates planned;
  for (Field field : writeOrder(fields)) planned.add(field, givenText(field, fields));
  return planned;
}

// A character takes 10 bits without parity and 11 with it. The division rounds up: 10 bytes at
// 9600N are 100 bits, 10.4 ms, and give 11. The speed must not be 0.
int wireTimeMs(int bytes, const LineSpec& line) {
  const int bits = line.parity == 'N' ? 10 : 11;
  return (bytes * bits * 1000 + line.speed - 1) / line.speed;
}

ModemSession::ModemSession(TimerFactory& timers, int sioPort, std::string portName,
                           SessionOptions options, std::function<std::string()> openFailureReason)
    : port_(sioPort),
      options_(std::move(options)),
      openFailureReason_(std::move(openFailureReason)),
      pollTimer_(timers.createTimer()),
      deadlineTimer_(timers.createTimer()),
      paceTimer_(timers.createTimer()),
      drainTimer_(timers.createTimer()),
      settleTimer_(timers.createTimer()) {
  result_.port = std::move(portName);
  result_.command = options_.command;
  pollTimer_->setInterval(kPollMs);
  pollTimer_->setOnTick([this] { poll(); });
  deadlineTimer_->setOnTick([this] { deadlinePassed(); });
  paceTimer_->setInterval(kBroadcastPeriodMs);
  paceTimer_->setOnTick([this] { broadcastTick(); });
  settleTimer_->setOnTick([this] { lineSettled(); });
  if (options_.command == SessionCommand::Write) {
    writeOrder_ = writeOrder(options_.write);
    result_.settings = plannedSettings(options_.write);
  }
}

// When a reply handler calls this, the settle timer is already running, so the call stores itself
// in settled_ and lineSettled() repeats it. After an unanswered probe the timer is off, and the
// command goes out at once.
void ModemSession::finishAfterSending(const std::string& command) {
  if (settleTimer_->enabled()) {
    settled_ = [this, command] { finishAfterSending(command); };
    return;
  }
  discardInput();
  if (!send(command)) return;
  // No reply marks the end of this command, so the session waits for its bytes to leave: closing
  // the port sooner could cut them off.
  drainTimer_->setInterval(wireTimeMs(static_cast<int>(command.size()), line_) + 1);
  drainTimer_->setOnTick([this] {
    drainTimer_->setEnabled(false);
    finish(Reason::None);
  });
  drainTimer_->setEnabled(true);
}

ModemSession::~ModemSession() {
  if (portOpen_) sio_close(port_);
}

void ModemSession::setProgress(Progress progress) {
  progress_ = std::move(progress);
  if (onProgress) onProgress();
}

// The first reason stands; later calls return at once. Clearing handler_ does not destroy a
// handler that is running, since poll() and deadlinePassed() move it out before they call it.
void ModemSession::finish(Reason reason) {
  if (finished_) return;
  pollTimer_->setEnabled(false);
  deadlineTimer_->setEnabled(false);
  paceTimer_->setEnabled(false);
  drainTimer_->setEnabled(false);
  settleTimer_->setEnabled(false);
  settled_ = nullptr;
  handler_ = nullptr;
  if (portOpen_) sio_close(port_);
  portOpen_ = false;
  result_.reason = reason;
  result_.status = exitStatusFor(reason);
  // The text is built from result_, so reason and status have to be in place first.
  result_.message = sessionMessage(options_, result_);
  finished_ = true;
  progress_ = phase(reason == Reason::None ? Phase::Done : Phase::Failed);
  if (onFinished) onFinished();
}

// result_ keeps what it has so far; a setting sent but not yet answered stays Unacknowledged.
void ModemSession::interrupt() {
  lateReadsInto_ = nullptr;
  finish(Reason::Interrupted);
}

void ModemSession::lost() {
  finish(result_.modemFound ? Reason::PortLostInOperation : Reason::PortLost);
}

void ModemSession::lineRefused(const LineSpec& line) {
  result_.line = line;
  finish(Reason::LineSettingRefused);
}

void ModemSession::start() {
  setProgress(phase(Phase::Opening));
  if (sio_open(port_) != kSioOk) {
    result_.detail = openFailureReason_ ? openFailureReason_() : std::string();
    finish(Reason::PortUnavailable);
    return;
  }
  portOpen_ = true;
  // Replies are taken as the port reports them; a backend that cannot report is polled.
  watched_ = sio_watch_input(port_, [this] { poll(); });
  if (options_.command == SessionCommand::Test && options_.test == TestKind::Exit &&
      options_.line) {
    // A modem in a test state may not answer probes; the reset goes out at the line given.
    const LineSpec line = *options_.line;
    if (!applyLine(line)) return;
    setProgress(atLine(Phase::Probing, line));
    // The reply decides only what the result reports: the reset is sent in either case.
    ask(protocol::kProbeCommand, {ReplyKind::Detect}, protocol::kDetectReplyBytes,
        [this, line](std::optional<Reply> reply) {
          if (reply) {
            result_.modemFound = true;
            result_.foundAt = line;
          }
          result_.probeAnswered = reply.has_value();
          result_.line = line;
          finishAfterSending(protocol::kResetCommand);
        });
    return;
  }
  findModem([this] { runCommand(); });
}

ModemSession::LineSet ModemSession::setLine(const LineSpec& line) {
  if (!probeForLine(line)) return LineSet::Refused;
  line_ = line;
  // The serial layer tells a setting the system refuses on a port still there from a lost port.
  switch (applyProbeLine(port_, line)) {
    case kSioOk:
      return LineSet::Yes;
    case kSioLineRefused:
      return LineSet::Refused;
    default:
      return LineSet::PortLost;
  }
}

// On false the session is already finished, so the caller must return without sending or asking.
bool ModemSession::applyLine(const LineSpec& line) {
  switch (setLine(line)) {
    case LineSet::Yes:
      return true;
    case LineSet::Refused:
      lineRefused(line);
      return false;
    case LineSet::PortLost:
      break;
  }
  lost();
  return false;
}

// Drops the port's queue and any half line in received_, so an old reply can't pass for the answer
// to the next command. A failing port just ends the loop; the loss is left for a later write or
// poll to report.
void ModemSession::discardInput() {
  char buffer[512];
  while (sio_iqueue(port_) > 0 && sio_read(port_, buffer, sizeof buffer) > 0) {
  }
  received_.clear();
}

bool ModemSession::send(const std::string& command) {
  const int n = sio_write(port_, command.data(), static_cast<int>(command.size()));
  if (n == static_cast<int>(command.size())) return true;
  lost();
  return false;
}

// The order matters. Old input goes before the command is sent, so what arrives afterwards can be
// the answer; sent() runs once the port has taken the bytes and before the wait, so an interrupt
// during the wait finds the step marked as sent. While the line settles, the call stores itself
// with its arguments moved into the closure, and lineSettled() repeats it.
void ModemSession::ask(const std::string& command, std::vector<ReplyKind> awaited, int replyBytes,
                       ReplyHandler then, std::function<void()> sent) {
  if (settleTimer_->enabled()) {
    settled_ = [this, command, awaited = std::move(awaited), replyBytes, then = std::move(then),
                sent = std::move(sent)]() mutable {
      ask(command, std::move(awaited), replyBytes, std::move(then), std::move(sent));
    };
    return;
  }
  discardInput();
  if (!send(command)) return;
  if (sent) sent();
  awaitReply(command, std::move(awaited), replyBytes, std::move(then));
}

// A fixed floor or the time of kSettleCharacters at the speed in use, whichever is longer, so slow
// lines get a longer pause.
int ModemSession::settleMs() const {
  return std::max(kMinSettleMs, wireTimeMs(kSettleCharacters, line_));
}

void ModemSession::lineSettled() {
  settleTimer_->setEnabled(false);
  if (finished_) return;
  discardInput();
  // Moved out before the call: next() can end the session, and finish() clears settled_, which
  // would destroy the closure while it runs.
  if (auto next = std::move(settled_)) {
    settled_ = nullptr;
    next();
  }
}

// Sends nothing itself: ask() has sent the command; this waits for its reply.
void ModemSession::awaitReply(const std::string& command, std::vector<ReplyKind> awaited,
                              int replyBytes, ReplyHandler then) {
  awaited_ = std::move(awaited);
  handler_ = std::move(then);
  // The deadline covers command and reply on the wire plus the margin. With 5 bytes out and 20
  // back at 9600N that is 250 bits, 27 ms rounded up, and a timeoutMs of 100 makes it 127.
  const int bytes = static_cast<int>(command.size()) + replyBytes;
  deadlineTimer_->setEnabled(false);
  deadlineTimer_->setInterval(wireTimeMs(bytes, line_) + options_.timeoutMs);
  deadlineTimer_->setEnabled(true);
  if (!watched_) pollTimer_->setEnabled(true);
}

// Runs on reported input or the poll timer, and once more at the deadline. Bytes gather in
// received_ until a line is complete, and lines are judged in turn until one is the awaited
// answer.
void ModemSession::poll() {
  // What arrives while the line settles after an answer is discarded when it has settled.
  if (finished_ || settleTimer_->enabled()) return;
  const int waiting = sio_iqueue(port_);
  if (waiting < 0) return lost();
  if (waiting > 0) {
    std::string chunk(static_cast<std::size_t>(waiting), '\0');
    const int n = sio_read(port_, chunk.data(), waiting);
    if (n < 0) return lost();
    received_.append(chunk.data(), static_cast<std::size_t>(n));
  }
  while (const std::optional<std::string> line = protocol::takeLine(received_)) {
    const Reply reply = protocol::nextReply(*line);
    const bool whole = !reply.rest.has_value();  // the reply is the entire line
    // A line that holds more than the reply is passed over, and the wait goes on.
    if (!whole) continue;
    const std::optional<ReadValues> value = valueOf(reply);
    // A read reply has to carry a value from the lists as well as be of the awaited kind; another
    // value is treated as no answer, so the wait goes on until the deadline. readFields()
    // dereferences valueOf() on the strength of this.
    const bool isAwaited =
        handler_ && std::find(awaited_.begin(), awaited_.end(), reply.kind) != awaited_.end() &&
        (value || !isReadReply(reply.kind));
    if (!isAwaited) {
      // A reply to an earlier query may arrive while another is awaited. It fills its field only
      // if that is still empty and its kind is in lateKinds_.
      if (lateReadsInto_ && value &&
          std::find(lateKinds_.begin(), lateKinds_.end(), reply.kind) != lateKinds_.end())
        fill(*value, lateReadsInto_, true);
      continue;
    }
    auto handler = std::move(handler_);
    handler_ = nullptr;
    pollTimer_->setEnabled(false);
    deadlineTimer_->setEnabled(false);
    // Whatever follows an answer closely (a repeated answer, a neighbour's line) is no
    // answer to the next command: that is sent once the line has been quiet for a moment.
    settleTimer_->setInterval(settleMs());
    // Running before the handler is called, so a command the handler asks for is parked rather
    // than sent.
    settleTimer_->setEnabled(true);
    handler(reply);
    return;
  }
  protocol::keepLineTail(received_);
}

void ModemSession::deadlinePassed() {
  deadlineTimer_->setEnabled(false);
  poll();  // a reply that arrived since the last poll still counts
  if (finished_ || !handler_) return;
  auto handler = std::move(handler_);
  handler_ = nullptr;
  pollTimer_->setEnabled(false);
  // No answer came, so the settle timer isn't started and the next command goes out at once.
  handler(std::nullopt);
}

// Without a given line the search begins at 9600N. When no line answers, the reason depends on
// whether some of them were refused.
void ModemSession::findModem(std::function<void()> found) {
  const LineSpec first = options_.line.value_or(LineSpec{9600, 'N'});
  probe(probeOrderFrom(first), 0, std::move(found), [this] {
    finish(result_.refusedLines.empty() ? Reason::NoModem : Reason::NoModemLinesRefused);
  });
}

// One call tries one line; an unanswered probe calls it again with next + 1 until the order runs
// out. order and the two callbacks travel along in the closures, so the session keeps no search
// state of its own.
void ModemSession::probe(std::vector<LineSpec> order, std::size_t next, std::function<void()> found,
                         std::function<void()> none) {
  if (next >= order.size()) return none();
  const LineSpec line = order[next];
  switch (setLine(line)) {
    case LineSet::Yes:
      break;
    case LineSet::Refused:
      result_.refusedLines.push_back(line);
      return probe(std::move(order), next + 1, std::move(found), std::move(none));
    case LineSet::PortLost:
      return lost();
  }
  Progress progress = atLine(Phase::Probing, line);
  progress.probe = static_cast<int>(next) + 1;
  progress.probes = static_cast<int>(order.size());
  setProgress(progress);
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, protocol::kDetectReplyBytes,
      [this, order = std::move(order), next, found = std::move(found),
       none = std::move(none)](std::optional<Reply> reply) mutable {
        if (!reply) return probe(std::move(order), next + 1, std::move(found), std::move(none));
        // At the first line no earlier probe of this search can have caused the answer, so it is
        // taken as it is.
        if (next == 0) {
          result_.modemFound = true;
          result_.foundAt = order[next];
          return found();
        }
        // A later answer may be a late one to the probe before, so both lines are probed again,
        // the newer first: an answer at the fifth line checks the fifth, then the fourth.
        std::vector<LineSpec> candidates = {order[next], order[next - 1]};
        auto resume = [this, order, next, found, none]() mutable {
          probe(std::move(order), next + 1, std::move(found), std::move(none));
        };
        confirm(std::move(candidates), 0, found, std::move(resume));
      });
}

// The candidate that answers stays set on the port, so found() goes on at that line. Refused
// candidates are skipped without being noted; when none answers, otherwise() resumes the search.
void ModemSession::confirm(std::vector<LineSpec> candidates, std::size_t next,
                           std::function<void()> found, std::function<void()> otherwise) {
  if (next >= candidates.size()) return otherwise();
  const LineSpec line = candidates[next];
  switch (setLine(line)) {
    case LineSet::Yes:
      break;
    case LineSet::Refused:
      return confirm(std::move(candidates), next + 1, std::move(found), std::move(otherwise));
    case LineSet::PortLost:
      return lost();
  }
  setProgress(atLine(Phase::Confirming, line));
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, protocol::kDetectReplyBytes,
      [this, candidates = std::move(candidates), next, found = std::move(found),
       otherwise = std::move(otherwise)](std::optional<Reply> reply) mutable {
        if (!reply) {
          return confirm(std::move(candidates), next + 1, std::move(found), std::move(otherwise));
        }
        result_.modemFound = true;
        result_.foundAt = candidates[next];
        found();
      });
}

void ModemSession::runCommand() {
  switch (options_.command) {
    case SessionCommand::Detect:
      return finish(Reason::None);
    case SessionCommand::Read:
      return runRead();
    case SessionCommand::Write:
      return writeStep(0);
    case SessionCommand::Oas:
      return runStep(options_.oasOn ? protocol::kOasOnCommand : protocol::kOasOffCommand,
                     options_.oasOn ? CommandStep::OasOn : CommandStep::OasOff, nullptr);
    case SessionCommand::Broadcast:
      return runBroadcast();
    case SessionCommand::Test:
      return runTest();
  }
}

// Asks for the fields one by one and goes on past an unanswered one, which stays empty for done()
// to notice. A field already filled by a late reply is not asked for: if the channel's reply comes
// while the power is awaited, it is taken then.
void ModemSession::readFields(std::vector<Field> fields, std::size_t next, Phase readPhase,
                              ReadValues* into, std::function<void()> done) {
  if (next >= fields.size()) return done();
  const Field field = fields[next];
  const protocol::FieldRow& step = protocol::fieldRow(field);
  // Points into the caller's values for as long as late replies may count; runRead() and verify()
  // clear it when done.
  lateReadsInto_ = into;
  if (answered(field, *into))
    return readFields(std::move(fields), next + 1, readPhase, into, std::move(done));
  setProgress(ofField(readPhase, field));
  // Listed before the query goes out, so a reply that misses its own deadline can still count
  // during the next fields.
  if (std::find(lateKinds_.begin(), lateKinds_.end(), step.reply) == lateKinds_.end())
    lateKinds_.push_back(step.reply);
  ask(step.readCommand, {step.reply}, step.longestReplyBytes,
      [this, fields = std::move(fields), next, readPhase, into,
       done = std::move(done)](std::optional<Reply> reply) mutable {
        if (reply) fill(*valueOf(*reply), into, false);
        readFields(std::move(fields), next + 1, readPhase, into, std::move(done));
      });
}

void ModemSession::runRead() {
  std::vector<Field> fields;
  // Any read reply tells its field, so a late one may fill an empty field from the start.
  lateKinds_.clear();
  for (const protocol::FieldRow& row : protocol::kFields) {
    fields.push_back(row.field);
    lateKinds_.push_back(row.reply);
  }
  discardInput();
  readFields(fields, 0, Phase::Reading, &result_.values, [this, fields] {
    lateReadsInto_ = nullptr;
    for (Field field : fields) {
      if (!answered(field, result_.values)) result_.unanswered.push_back(field);
    }
    finish(result_.unanswered.empty() ? Reason::None : Reason::FieldsUnanswered);
  });
}

// Sends one setting per call, and only an acknowledgement leads to the next, so a failure leaves
// the later settings unsent.
void ModemSession::writeStep(std::size_t next) {
  if (next >= writeOrder_.size()) {
    if (!options_.verify) return finish(Reason::None);
    return verify();
  }
  const Field field = writeOrder_[next];
  const WriteFields& fields = options_.write;
  std::optional<std::string> command;
  switch (field) {
    case Field::Channel:
      command = protocol::channelCommand(std::to_string(*fields.channel));
      break;
    case Field::Power:
      command = protocol::powerCommand(*fields.powerItem);
      break;
    case Field::AirRate:
      command = protocol::airRateCommand(*fields.airRate);
      break;
    case Field::Serial:
      command =
          protocol::serialCommand(std::to_string(fields.serial->speed), fields.serial->parity);
      break;
  }
  // Noted before anything can fail, so the result names the setting a failure belongs to.
  result_.field = field;
  if (!command) return finish(Reason::NoCommand);
  setProgress(ofField(Phase::Writing, field));
  ask(
      *command, {ReplyKind::Ack, ReplyKind::Not}, protocol::kSettingReplyBytes,
      [this, next, field](std::optional<Reply> reply) {
        // The state stays Unacknowledged, as set when the command was sent: the modem may or may
        // not have taken the value.
        if (!reply) return finish(Reason::SettingUnanswered);
        if (reply->kind == ReplyKind::Not) {
          result_.settings.set(next, SettingState::Refused);
          return finish(Reason::SettingRefused);
        }
        result_.settings.set(next, SettingState::Acknowledged);
        if (field == Field::Serial) {
          // The modem switches once its acknowledgement is out; follow it there.
          if (!applyLine(*options_.write.serial)) return;
          // The line it was found at no longer holds; until a probe is answered at the new one,
          // the result names none.
          result_.foundAt.reset();
          return confirmNewSerial(kNewSerialAttempts);
        }
        writeStep(next + 1);
      },
      [this, next] { result_.settings.set(next, SettingState::Unacknowledged); });
}

// Each unanswered probe uses up one attempt: 3, 2, 1, and at 0 the session ends with the line it
// had moved to.
void ModemSession::confirmNewSerial(int attemptsLeft) {
  if (attemptsLeft == 0) {
    result_.line = line_;
    return finish(Reason::NewSerialUnanswered);
  }
  setProgress(atLine(Phase::FindingAtNewSerial, line_));
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, protocol::kDetectReplyBytes,
      [this, attemptsLeft](std::optional<Reply> reply) {
        if (!reply) return confirmNewSerial(attemptsLeft - 1);
        result_.foundAt = line_;
        // Jumps to the end of the list, so the serial setting has to be the last one in the write
        // order.
        writeStep(writeOrder_.size());
      });
}

void ModemSession::verify() {
  // The modem holds the old values until it acknowledged the new ones, so only replies
  // after a field's own query speak for it.
  lateKinds_.clear();
  discardInput();
  readFields(writeOrder_, 0, Phase::Verifying, &result_.values, [this] {
    lateReadsInto_ = nullptr;
    bool differs = false;
    for (Field field : writeOrder_) {
      if (!answered(field, result_.values)) {
        result_.unanswered.push_back(field);
        result_.settings.setReadBack(field, ReadBack::Unanswered);
      } else if (readBackEqual(field, result_.values, options_.write)) {
        result_.settings.setReadBack(field, ReadBack::Equal);
      } else {
        differs = true;
        result_.settings.setReadBack(field, ReadBack::Different);
      }
    }
    // A difference outranks a missing answer: with the channel different and the power unanswered
    // the reason is ReadBackDiffers, and unanswered still lists the power.
    if (differs) return finish(Reason::ReadBackDiffers);
    finish(result_.unanswered.empty() ? Reason::None : Reason::ReadBackUnanswered);
  });
}

void ModemSession::runStep(const std::string& command, CommandStep step,
                           std::function<void()> then) {
  Progress progress = phase(Phase::Step);
  progress.step = step;
  setProgress(progress);
  ask(command, {ReplyKind::Ack, ReplyKind::Not}, protocol::kSettingReplyBytes,
      [this, step, then = std::move(then)](std::optional<Reply> reply) {
        // Set for the failure text and cleared again on success, so a step left in the result is
        // the one that failed.
        result_.step = step;
        if (!reply) return finish(Reason::StepUnanswered);
        if (reply->kind == ReplyKind::Not) return finish(Reason::StepRefused);
        result_.step.reset();
        if (then) return then();
        finish(Reason::None);
      });
}

void ModemSession::runBroadcast() {
  result_.broadcastsSent = 0;
  broadcastTick();
  // The first broadcast goes out at once, not after a period. It can lose the port and finish the
  // session, and the timer must not start then.
  if (!finished_) paceTimer_->setEnabled(true);
}

// With seconds at 3, the ticks at 0, 1 and 2 s send and the one at 3 s ends the broadcasts, so the
// last one also gets its full second.
void ModemSession::broadcastTick() {
  const bool channel = options_.broadcast == BroadcastKind::Channel;
  if (result_.broadcastsSent >= options_.seconds) {
    paceTimer_->setEnabled(false);
    if (!channel) return finish(Reason::None);
    // As the window does when a channel broadcast stops: one probe at the line in use,
    // then the local channel whether or not the probe was answered, since the remote
    // modems have already changed channel.
    setProgress(atLine(Phase::Probing, line_));
    ask(protocol::kProbeCommand, {ReplyKind::Detect}, protocol::kDetectReplyBytes,
        [this](std::optional<Reply>) { setLocalChannel(); });
    return;
  }
  const std::string value =
      channel ? std::to_string(options_.broadcastChannel) : powerName(options_.broadcastPowerItem);
  const auto command = channel ? protocol::airChannelCommand(value)
                               : protocol::airPowerCommand(options_.broadcastPowerItem);
  ++result_.broadcastsSent;
  Progress progress = phase(Phase::Broadcasting);
  progress.value = value;
  progress.broadcast = result_.broadcastsSent;
  progress.broadcasts = options_.seconds;
  setProgress(progress);
  send(*command);
}

void ModemSession::setLocalChannel() {
  const std::string command = *protocol::channelCommand(std::to_string(options_.broadcastChannel));
  setProgress(phase(Phase::SettingLocalChannel));
  ask(command, {ReplyKind::Ack, ReplyKind::Not}, protocol::kSettingReplyBytes,
      [this](std::optional<Reply> reply) {
        if (!reply) return finish(Reason::LocalChannelUnanswered);
        if (reply->kind == ReplyKind::Not) return finish(Reason::LocalChannelRefused);
        finish(Reason::None);
      });
}

void ModemSession::runTest() {
  switch (options_.test) {
    case TestKind::Transmit:
      return runStep(protocol::kTxTestCommand, CommandStep::TransmitTest, [this] { trimStep(0); });
    case TestKind::Receive:
      return runStep(protocol::kRxTestCommand, CommandStep::ReceiveTest, nullptr);
    case TestKind::Exit:
      // This case is reached only after findModem() has had an answer, so the probe counts as
      // answered, and line_ is where.
      result_.probeAnswered = true;
      result_.line = line_;
      return finishAfterSending(protocol::kResetCommand);
  }
}

// Each trim waits for the acknowledgement of the one before. trimSteps counts the acknowledged
// ones, so after a failure at the third of five it is 2. With no trims the test command alone
// completes the run.
void ModemSession::trimStep(std::size_t next) {
  const auto& trims = options_.trims;
  if (next >= trims.size()) return finish(Reason::None);
  const bool up = trims[next] == Trim::Up;
  runStep(up ? protocol::kFrequencyUpCommand : protocol::kFrequencyDownCommand,
          up ? CommandStep::TrimUp : CommandStep::TrimDown, [this, next] {
            ++result_.trimSteps;
            trimStep(next + 1);
          });
}

}  // namespace production

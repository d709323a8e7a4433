/*
 * Runs one command against the modem as a chain of callbacks driven by timers and port input.
 * Opening the port leads to a search for the line the modem answers at, then to the command
 * itself, and the session ends in finish(). An exchange goes through ask(), which waits while the
 * line settles, sends, and leaves a handler that poll() calls with the reply or deadlinePassed()
 * calls with nullopt. There is room for one handler and one parked step, so steps must follow each
 * other and not overlap.
 */
#include "cli/ModemSession.h"

#include <algorithm>

#include "cli/LineProbes.h"
#include "protocol/Commands.h"
#include "protocol/ProbeTable.h"
#include "protocol/ValueTables.h"
#include "serial/SerialLibrary.h"

namespace cli {

using protocol::Reply;
using protocol::ReplyKind;

namespace {

// Longest replies to the reads: "XD:16[494.30MHz]\r\n", "GL:8\r\n", "KZ:100K\r\n",
// "CK:38400E\r\n"; and to a setting, "NOT\r\n".
constexpr int kChannelReplyBytes = 18;
constexpr int kPowerReplyBytes = 6;
constexpr int kAirRateReplyBytes = 9;
constexpr int kSerialReplyBytes = 11;
constexpr int kSettingReplyBytes = 5;
// The reply lengths only size the deadline in awaitReply(). A reply is recognised by its line end,
// so a longer one still counts if it comes in time.
constexpr int kDetectReplyBytes = 9;
// Limits the text without a line end that poll() carries over. The newest bytes are kept: of 300
// bytes the first 44 go.
constexpr std::size_t kMaxLineBytes = 256;
constexpr int kBroadcastPeriodMs = 1000;
constexpr int kNewSerialAttempts = 3;

std::string joined(const std::vector<std::string>& items) {
  return joinedOrNone(items);
}

// Removes one outer pair, and only if both brackets are there: "[494.30MHz]" becomes "494.30MHz",
// while "[494.30MHz" stays as it is.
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
      // The text is checked before std::stoi, which throws when there is no number to convert or
      // it is out of range.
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
    default:
      return std::nullopt;
  }
}

// Separates the two meanings of a nullopt from valueOf(): a read reply with an unusable value,
// which poll() does not accept as an answer, and a reply such as Ack that has no field to give.
bool isReadReply(ReplyKind kind) {
  return kind == ReplyKind::Channel || kind == ReplyKind::Power || kind == ReplyKind::AirRate ||
         kind == ReplyKind::Serial;
}

// Copies the field that from holds; onlyIntoEmpty leaves a field that already has a value.
void fill(const ReadValues& from, ReadValues* into, bool onlyIntoEmpty) {
  // The frequency moves together with the channel it was reported with, so a channel that is kept
  // also keeps its own frequency.
  if (from.channel && !(onlyIntoEmpty && into->channel)) {
    into->channel = from.channel;
    into->frequency = from.frequency;
  }
  if (from.powerItem && !(onlyIntoEmpty && into->powerItem)) into->powerItem = from.powerItem;
  if (from.airRate && !(onlyIntoEmpty && into->airRate)) into->airRate = from.airRate;
  if (from.serial && !(onlyIntoEmpty && into->serial)) into->serial = from.serial;
}

// The command is a pointer to a protocol constant, not a copy, so the string must outlive the
// step.
struct ReadStep {
  const char* name;
  const std::string* command;
  ReplyKind kind;
  int replyBytes;
};

// These names are the keys that writeOrder(), answered() and the write steps share, so the
// spelling must match in all of them. readFields() dereferences the result without a check and
// relies on being given one of the four.
std::optional<ReadStep> readStepNamed(const std::string& name) {
  if (name == "channel") {
    return ReadStep{"channel", &protocol::kReadChannelCommand, ReplyKind::Channel,
                    kChannelReplyBytes};
  }
  if (name == "power") {
    return ReadStep{"power", &protocol::kReadPowerCommand, ReplyKind::Power, kPowerReplyBytes};
  }
  if (name == "air rate") {
    return ReadStep{"air rate", &protocol::kReadAirRateCommand, ReplyKind::AirRate,
                    kAirRateReplyBytes};
  }
  if (name == "serial") {
    return ReadStep{"serial", &protocol::kReadSerialCommand, ReplyKind::Serial, kSerialReplyBytes};
  }
  return std::nullopt;
}

// The last return stands for "serial" and also catches any other name, so pass only names that
// readStepNamed() knows.
bool answered(const std::string& name, const ReadValues& values) {
  if (name == "channel") return values.channel.has_value();
  if (name == "power") return values.powerItem.has_value();
  if (name == "air rate") return values.airRate.has_value();
  return values.serial.has_value();
}

}  // namespace

// Serial must stay last. Writing it moves the modem to another line, and confirmNewSerial() then
// continues past the end of this list, which would skip anything placed after it.
std::vector<std::string> writeOrder(const WriteFields& fields) {
  std::vector<std::string> order;
  if (fields.channel) order.push_back("channel");
  if (fields.powerItem) order.push_back("power");
  if (fields.airRate) order.push_back("air rate");
  if (fields.serial) order.push_back("serial");
  return order;
}

// Entries are added in writeOrder() order because writeStep() later marks them by position.
SettingStates plannedSettings(const WriteFields& fields) {
  SettingStates planned;
  for (const auto& name : writeOrder(fields)) {
    std::string value = name == "channel"    ? std::to_string(*fields.channel)
                        : name == "power"    ? powerName(*fields.powerItem)
                        : name == "air rate" ? *fields.airRate
                                             : lineText(*fields.serial);
    // The label joins name and value, as in "channel 7"; only the air rate has a key that differs
    // from its step name.
    planned.add(name == "air rate" ? "air_rate" : name, name + " " + value);
  }
  return planned;
}

// A character is a start bit, 8 data bits and a stop bit, plus a parity bit unless parity is 'N'.
// The division rounds up, so a wait is not cut short: 9 bytes at 9600N take 9.375 ms and give 10.
// The speed must not be zero.
int wireTimeMs(int bytes, const LineSpec& line) {
  const int bits = line.parity == 'N' ? 10 : 11;
  return (bytes * bits * 1000 + line.speed - 1) / line.speed;
}

ModemSession::ModemSession(TimerFactory& timers, int sioPort, std::string portName,
                           const Invocation& invocation, WriteFields fields,
                           std::function<std::string()> openFailureReason)
    : port_(sioPort),
      invocation_(invocation),
      fields_(std::move(fields)),
      openFailureReason_(std::move(openFailureReason)),
      pollTimer_(timers.createTimer()),
      deadlineTimer_(timers.createTimer()),
      paceTimer_(timers.createTimer()),
      drainTimer_(timers.createTimer()),
      settleTimer_(timers.createTimer()) {
  result_.port = std::move(portName);
  pollTimer_->setInterval(kPollMs);
  // The callbacks capture this, so the session has to stay at the same address while its timers
  // can fire.
  pollTimer_->setOnTick([this] { poll(); });
  deadlineTimer_->setOnTick([this] { deadlinePassed(); });
  paceTimer_->setInterval(kBroadcastPeriodMs);
  paceTimer_->setOnTick([this] { broadcastTick(); });
  settleTimer_->setOnTick([this] { lineSettled(); });
  // Planned before start(), so a write that fails to open the port or find the modem still has its
  // settings in the result.
  if (invocation_.command == Command::Write) planWrite();
}

// Sends a command without waiting for a reply, and ends the session once its bytes have had time
// to leave. finish() closes the port, so calling it straight after the write could cut the command
// off.
void ModemSession::finishAfterSending(const std::string& command, int status, std::string message) {
  if (settleTimer_->enabled()) {
    settled_ = [this, command, status, message = std::move(message)]() mutable {
      finishAfterSending(command, status, std::move(message));
    };
    return;
  }
  discardInput();
  if (!send(command)) return;
  // One millisecond on top of the rounded wire time: a 6-byte command at 9600N takes 6.25 ms,
  // rounded to 7, so the timer is set to 8.
  drainTimer_->setInterval(wireTimeMs(static_cast<int>(command.size()), line_) + 1);
  drainTimer_->setOnTick([this, status, message = std::move(message)] {
    drainTimer_->setEnabled(false);
    finish(status, message);
  });
  drainTimer_->setEnabled(true);
}

// Covers a session destroyed before it finished. After finish() portOpen_ is false, so the port is
// not closed twice, and onFinished is not called from here.
ModemSession::~ModemSession() {
  if (portOpen_) sio_close(port_);
}

void ModemSession::setProgress(std::string text) {
  progress_ = std::move(text);
  if (onProgress) onProgress();
}

// The first call decides the result; later ones return at once, so a failure noticed during
// shutdown cannot replace it. Timers and stored callbacks are cleared before the port closes, so
// that none of them acts on a closed port. onFinished comes last, when status, message and
// progress are all in place.
void ModemSession::finish(int status, std::string message) {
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
  result_.status = status;
  result_.message = std::move(message);
  finished_ = true;
  progress_ = status == kDone ? "done" : "failed";
  if (onFinished) onFinished();
}

// The status depends on how far the session got: before a modem was found the port is reported as
// unavailable, afterwards the modem as having stopped answering. A write past that point adds the
// settings summary, which tells what had already been sent.
void ModemSession::lost() {
  std::string message = refusedLine_
                            ? "the port refused the line setting " + lineText(*refusedLine_)
                        : modemFound_ ? "the port failed during the operation (device unplugged?)"
                                      : "the port failed (device unplugged?)";
  if (invocation_.command == Command::Write && modemFound_)
    message += "; " + result_.settings.summary();
  finish(modemFound_ ? kStoppedAnswering : kPortUnavailable, message);
}

void ModemSession::start() {
  setProgress("opening");
  if (sio_open(port_) != kSioOk) {
    // The reason callback may be unset or return nothing; the message then just names the port.
    const std::string reason = openFailureReason_ ? openFailureReason_() : std::string();
    finish(kPortUnavailable, reason.empty() ? "cannot open " + result_.port : reason);
    return;
  }
  // Set as soon as the port is open, because finish() and the destructor use it to decide whether
  // there is a port to close.
  portOpen_ = true;
  // Replies are taken as the port reports them; a backend that cannot report is polled.
  watched_ = sio_watch_input(port_, [this] { poll(); });
  if (invocation_.command == Command::Test && invocation_.test == TestKind::Exit &&
      invocation_.line) {
    // A modem in a test state may not answer probes; the reset goes out at the line given.
    const LineSpec line = *invocation_.line;
    if (!applyLine(line)) return lost();
    setProgress("probing " + lineText(line));
    ask(protocol::kProbeCommand, {ReplyKind::Detect}, kDetectReplyBytes,
        [this, line](std::optional<Reply> reply) {
          // The answer only changes what is reported. The reset goes out in both cases and the
          // status is kDone once it is sent.
          if (reply) {
            modemFound_ = true;
            result_.foundAt = line;
          }
          finishAfterSending(
              protocol::kResetCommand, kDone,
              reply ? "reset sent at " + lineText(line)
                    : "reset sent at " + lineText(line) + " (the modem did not answer the probe)");
        });
    return;
  }
  findModem([this] { runCommand(); });
}

bool ModemSession::applyLine(const LineSpec& line) {
  if (!probeForLine(line)) return false;
  // Wire times, settle times and messages are worked out from line_, so it has to follow each
  // change of the port's setting.
  line_ = line;
  const int result = applyProbeLine(port_, line);
  if (result == kSioLineRefused) refusedLine_ = line;
  return result == kSioOk;
}

// Empties both the port's queue and the partial line in received_, so that old bytes cannot become
// the start of the next reply. A read that fails or returns nothing ends the loop, which keeps it
// from spinning.
void ModemSession::discardInput() {
  char buffer[512];
  while (sio_iqueue(port_) > 0 && sio_read(port_, buffer, sizeof buffer) > 0) {
  }
  received_.clear();
}

// A short write is treated like a failed port. On false, finish() has already run, so the caller
// must return without starting another step.
bool ModemSession::send(const std::string& command) {
  const int n = sio_write(port_, command.data(), static_cast<int>(command.size()));
  if (n == static_cast<int>(command.size())) return true;
  lost();
  return false;
}

// The handler runs at most once, with the matching reply or with nullopt at the deadline, and not
// at all if the session ends first. While the line settles, the whole call is stored and repeated
// by lineSettled(), so a handler may ask its next question immediately.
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
  // Called only after the bytes were handed to the port, not when the call is parked. writeStep()
  // relies on this to mark a setting as sent but unacknowledged.
  if (sent) sent();
  awaitReply(command, std::move(awaited), replyBytes, std::move(then));
}

// The character-based part grows as the speed drops, while the minimum keeps the pause from
// becoming too short on fast lines.
int ModemSession::settleMs() const {
  return std::max(kMinSettleMs, wireTimeMs(kSettleCharacters, line_));
}

void ModemSession::lineSettled() {
  // The timer must be off before the parked step runs: ask() checks it, and would otherwise park
  // the same call again.
  settleTimer_->setEnabled(false);
  if (finished_) return;
  discardInput();
  if (auto next = std::move(settled_)) {
    // Cleared explicitly because a moved-from std::function has no specified content, and before
    // the call because the step may lead to a new one being stored.
    settled_ = nullptr;
    next();
  }
}

// Sends nothing itself: ask() has sent the command; this waits for its reply.
void ModemSession::awaitReply(const std::string& command, std::vector<ReplyKind> awaited,
                              int replyBytes, ReplyHandler then) {
  awaited_ = std::move(awaited);
  handler_ = std::move(then);
  // The deadline covers command and longest reply on the wire plus the chosen timeout, so slow
  // lines get more time: 15 bytes add 125 ms at 1200N but 16 ms at 9600N.
  const int bytes = static_cast<int>(command.size()) + replyBytes;
  deadlineTimer_->setEnabled(false);
  deadlineTimer_->setInterval(wireTimeMs(bytes, line_) + invocation_.timeoutMs);
  deadlineTimer_->setEnabled(true);
  if (!watched_) pollTimer_->setEnabled(true);
}

// Runs on the port's input callback, on the poll timer, or from deadlinePassed(). Bytes collect in
// received_ until "\r\n" completes a line, so a reply split over several reads is still
// recognised. The first line that answers the pending question ends the wait; other lines are used
// as late reads or dropped.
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
  for (;;) {
    const auto end = received_.find("\r\n");
    if (end == std::string::npos) break;
    const std::string line = received_.substr(0, end + 2);
    received_.erase(0, end + 2);
    const Reply reply = protocol::nextReply(line);
    const bool whole = !reply.rest.has_value();  // the reply is the entire line
    if (!whole) continue;
    const std::optional<ReadValues> value = valueOf(reply);
    // The kind alone is not enough: a read reply with a value outside the lists leaves the wait
    // running. This is why readFields() can dereference valueOf() on the reply it receives.
    const bool isAwaited =
        handler_ && std::find(awaited_.begin(), awaited_.end(), reply.kind) != awaited_.end() &&
        (value || !isReadReply(reply.kind));
    if (!isAwaited) {
      // An answer that missed its own deadline can still supply its field while a later question
      // is pending. It fills only an empty field, so it does not replace a value already read.
      if (lateReadsInto_ && value &&
          std::find(lateKinds_.begin(), lateKinds_.end(), reply.kind) != lateKinds_.end())
        fill(*value, lateReadsInto_, true);
      continue;
    }
    // Moved to a local first, because the handler may call finish(), which clears handler_ and
    // would otherwise destroy the closure while it is running.
    auto handler = std::move(handler_);
    handler_ = nullptr;
    pollTimer_->setEnabled(false);
    deadlineTimer_->setEnabled(false);
    // Whatever follows an answer closely (a repeated answer, a neighbour's line) is no
    // answer to the next command: that is sent once the line has been quiet for a moment.
    settleTimer_->setInterval(settleMs());
    // Enabled before the handler is called, so that an ask() made inside it is parked and not sent
    // at once.
    settleTimer_->setEnabled(true);
    handler(reply);
    return;
  }
  if (received_.size() > kMaxLineBytes) received_.erase(0, received_.size() - kMaxLineBytes);
}

// The last poll() may deliver the reply itself. Its handler's next ask() is then parked, so
// handler_ is still empty afterwards and the timeout is dropped. Without a reply no settle time
// starts, and the next question goes out directly.
void ModemSession::deadlinePassed() {
  deadlineTimer_->setEnabled(false);
  poll();  // a reply that arrived since the last poll still counts
  if (finished_ || !handler_) return;
  auto handler = std::move(handler_);
  handler_ = nullptr;
  pollTimer_->setEnabled(false);
  handler(std::nullopt);
}

// The given line, or 9600N without one, is only the starting point: the search goes once round the
// whole table before it reports kNoModem.
void ModemSession::findModem(std::function<void()> found) {
  const LineSpec first = invocation_.line.value_or(LineSpec{9600, 'N'});
  probe(probeOrderFrom(first), 0, std::move(found), [this] {
    finish(kNoModem,
           "no modem answered at any of the 18 speed and parity combinations; check "
           "its power and the data cable");
  });
}

// Tries one setting per call and moves on when the deadline passes without a reply. Running out of
// settings calls none, while a port that cannot take a setting ends the session.
void ModemSession::probe(std::vector<LineSpec> order, std::size_t next, std::function<void()> found,
                         std::function<void()> none) {
  if (next >= order.size()) return none();
  const LineSpec line = order[next];
  if (!applyLine(line)) return lost();
  setProgress("probing " + lineText(line) + " (" + std::to_string(next + 1) + "/" +
              std::to_string(order.size()) + ")");
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, kDetectReplyBytes,
      [this, order = std::move(order), next, found = std::move(found),
       none = std::move(none)](std::optional<Reply> reply) mutable {
        if (!reply) return probe(std::move(order), next + 1, std::move(found), std::move(none));
        // Nothing was probed before the first setting, so its answer cannot belong to another one
        // and needs no confirmation.
        if (next == 0) {
          modemFound_ = true;
          result_.foundAt = order[next];
          return found();
        }
        // An answer heard at the fourth setting may be a late one to the probe at the third. Both
        // are therefore probed again, the current one first, and the one that answers is taken.
        std::vector<LineSpec> candidates = {order[next], order[next - 1]};
        // Holds its own copies of order and found, since found is also passed to confirm(). If
        // neither candidate answers, the search goes on with the next setting.
        auto resume = [this, order, next, found, none]() mutable {
          probe(std::move(order), next + 1, std::move(found), std::move(none));
        };
        confirm(std::move(candidates), 0, found, std::move(resume));
      });
}

// Probes the candidates in turn; the first to answer becomes the modem's line, with the port
// already set to it. If none answers, otherwise resumes the search.
void ModemSession::confirm(std::vector<LineSpec> candidates, std::size_t next,
                           std::function<void()> found, std::function<void()> otherwise) {
  if (next >= candidates.size()) return otherwise();
  const LineSpec line = candidates[next];
  if (!applyLine(line)) return lost();
  setProgress("confirming " + lineText(line));
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, kDetectReplyBytes,
      [this, candidates = std::move(candidates), next, found = std::move(found),
       otherwise = std::move(otherwise)](std::optional<Reply> reply) mutable {
        if (!reply) {
          return confirm(std::move(candidates), next + 1, std::move(found), std::move(otherwise));
        }
        modemFound_ = true;
        result_.foundAt = candidates[next];
        found();
      });
}

void ModemSession::runCommand() {
  switch (invocation_.command) {
    case Command::Detect:
      return finish(kDone, {});
    case Command::Read:
      return runRead();
    case Command::Write:
      return runWrite();
    case Command::Oas:
      return runSetting(invocation_.oasOn ? protocol::kOasOnCommand : protocol::kOasOffCommand,
                        invocation_.oasOn ? "switching the over-the-air feature on"
                                          : "switching the over-the-air feature off",
                        invocation_.oasOn ? "over-the-air settings feature on"
                                          : "over-the-air settings feature off",
                        nullptr);
    case Command::Broadcast:
      return runBroadcast();
    case Command::Test:
      return runTest();
    // This command and the next do not belong to a single modem session; finishing here keeps the
    // session from staying open with nothing left to do.
    case Command::Ports:
      return finish(kBadUsage, "ports talks to no modem");
    case Command::Provision:
      return finish(kBadUsage, "provision runs its own read and write sessions");
  }
}

// Asks for one field per call and goes on after silence too, so done has to check which fields are
// still empty. The target must outlive the whole chain, because lateReadsInto_ points to it until
// done clears that pointer.
void ModemSession::readFields(std::vector<std::string> names, std::size_t next, ReadValues* into,
                              std::function<void()> done) {
  if (next >= names.size()) return done();
  const ReadStep step = *readStepNamed(names[next]);
  lateReadsInto_ = into;
  // A late reply may have filled this field while an earlier question was pending; asking again
  // would only cost time.
  if (answered(names[next], *into))
    return readFields(std::move(names), next + 1, into, std::move(done));
  setProgress(std::string("reading ") + step.name);
  // The kind is admitted as a late read only once its own question is about to go out. verify()
  // depends on this, while runRead() admits all four in advance.
  if (std::find(lateKinds_.begin(), lateKinds_.end(), step.kind) == lateKinds_.end())
    lateKinds_.push_back(step.kind);
  ask(*step.command, {step.kind}, step.replyBytes,
      [this, names = std::move(names), next, into,
       done = std::move(done)](std::optional<Reply> reply) mutable {
        if (reply) fill(*valueOf(*reply), into, false);
        readFields(std::move(names), next + 1, into, std::move(done));
      });
}

void ModemSession::runRead() {
  const std::vector<std::string> names = {"channel", "power", "air rate", "serial"};
  // Any read reply tells its field, so a late one may fill an empty field from the start.
  lateKinds_ = {ReplyKind::Channel, ReplyKind::Power, ReplyKind::AirRate, ReplyKind::Serial};
  discardInput();
  // Missing fields are counted after the last question, so a silent field does not hold back the
  // others and the values that did arrive stay in the result.
  readFields(names, 0, &result_.values, [this, names] {
    lateReadsInto_ = nullptr;
    std::vector<std::string> missing;
    for (const auto& name : names) {
      if (!answered(name, result_.values)) missing.push_back(name);
    }
    if (missing.empty()) return finish(kDone, {});
    finish(kStoppedAnswering, "no valid answer for: " + joined(missing));
  });
}

void ModemSession::planWrite() {
  writeOrder_ = writeOrder(fields_);
  result_.settings = plannedSettings(fields_);
}

void ModemSession::runWrite() {
  writeStep(0);
}

// Writes one setting and moves on only after its acknowledgement. Silence or a "NOT" ends the
// session at that point, with a summary of how each setting stands, and leaves the later ones
// unsent.
void ModemSession::writeStep(std::size_t next) {
  const auto acknowledged = [this] {
    return "written: " + joined(result_.settings.labels(SettingState::Acknowledged));
  };
  if (next >= writeOrder_.size()) {
    if (!invocation_.verify) return finish(kDone, acknowledged());
    return verify();
  }
  const std::string& name = writeOrder_[next];
  std::optional<std::string> command;
  std::string value;
  if (name == "channel") {
    value = std::to_string(*fields_.channel);
    command = protocol::channelCommand(value);
  } else if (name == "power") {
    value = powerName(*fields_.powerItem);
    command = protocol::powerCommand(*fields_.powerItem);
  } else if (name == "air rate") {
    value = *fields_.airRate;
    command = protocol::airRateCommand(value);
  } else {
    value = lineText(*fields_.serial);
    command =
        protocol::serialCommand(std::to_string(fields_.serial->speed), fields_.serial->parity);
  }
  const auto stopped = [this](int status, const std::string& why) {
    finish(status, why + "; " + result_.settings.summary());
  };
  // Reached when the protocol has no command for the value; nothing has been sent for this
  // setting.
  if (!command) return stopped(kBadUsage, "no command for " + name + " " + value);
  setProgress("writing " + name);
  ask(
      *command, {ReplyKind::Ack, ReplyKind::Not}, kSettingReplyBytes,
      [this, next, name, value, stopped](std::optional<Reply> reply) {
        if (!reply) return stopped(kStoppedAnswering, "no answer to the " + name + " setting");
        if (reply->kind == ReplyKind::Not) {
          return stopped(kRefused, "the modem refused " + name + " " + value + " (\"NOT\")");
        }
        // The position in writeOrder_ is also the position in result_.settings, as both come from
        // the same list.
        result_.settings.set(next, SettingState::Acknowledged);
        if (name == "serial") {
          // The modem switches once its acknowledgement is out; follow it there.
          if (!applyLine(*fields_.serial)) return lost();
          // The old line no longer applies, so none is reported until the modem answers at the new
          // one.
          result_.foundAt.reset();
          return confirmNewSerial(kNewSerialAttempts);
        }
        writeStep(next + 1);
      },
      [this, next] { result_.settings.set(next, SettingState::Unacknowledged); });
}

// Probes the new line up to three times, giving the modem time to switch. The setting stays
// acknowledged even if all attempts fail, and the message says so.
void ModemSession::confirmNewSerial(int attemptsLeft) {
  if (attemptsLeft == 0) {
    return finish(kStoppedAnswering,
                  "the modem acknowledged serial " + lineText(line_) +
                      " but does not answer there; written: " +
                      joined(result_.settings.labels(SettingState::Acknowledged)));
  }
  setProgress("finding the modem at " + lineText(line_));
  ask(protocol::kProbeCommand, {ReplyKind::Detect}, kDetectReplyBytes,
      [this, attemptsLeft](std::optional<Reply> reply) {
        if (!reply) return confirmNewSerial(attemptsLeft - 1);
        result_.foundAt = line_;
        // Goes straight to the end of the list, since serial is its last entry; there the write
        // either finishes or is read back.
        writeStep(writeOrder_.size());
      });
}

// Reads back just the written fields and compares them with what was sent. Every name in
// writeOrder_ has a value in fields_, so the dereferences below hold once answered() is true.
void ModemSession::verify() {
  // The modem holds the old values until it acknowledged the new ones, so only replies
  // after a field's own query speak for it.
  lateKinds_.clear();
  discardInput();
  readFields(writeOrder_, 0, &result_.values, [this] {
    lateReadsInto_ = nullptr;
    std::vector<std::string> missing, differing;
    const ReadValues& got = result_.values;
    for (const auto& name : writeOrder_) {
      if (!answered(name, got)) {
        missing.push_back(name);
      } else if (name == "channel" && got.channel != fields_.channel) {
        differing.push_back("channel reads " + std::to_string(*got.channel) + ", written " +
                            std::to_string(*fields_.channel));
      } else if (name == "power" && got.powerItem != fields_.powerItem) {
        differing.push_back("power reads " + powerName(*got.powerItem) + ", written " +
                            powerName(*fields_.powerItem));
      } else if (name == "air rate" && got.airRate != fields_.airRate) {
        differing.push_back("air rate reads " + *got.airRate + ", written " + *fields_.airRate);
      } else if (name == "serial" && got.serial != fields_.serial) {
        differing.push_back("serial reads " + lineText(*got.serial) + ", written " +
                            lineText(*fields_.serial));
      }
    }
    const std::string written =
        "written: " + joined(result_.settings.labels(SettingState::Acknowledged));
    // A differing value outranks a missing answer: if the channel differs and the power is silent,
    // the status is kVerifyMismatch and the silent field is not mentioned.
    if (!differing.empty()) {
      return finish(kVerifyMismatch, "read-back differs: " + joined(differing) + "; " + written);
    }
    if (!missing.empty()) {
      return finish(kStoppedAnswering,
                    "no answer when reading back: " + joined(missing) + "; " + written);
    }
    finish(kDone, written + "; read back and verified");
  });
}

// The text in what follows "when" in the error messages, so it must read like "entering the
// receive test". With a then, the next step takes over on acknowledgement and success is not used.
void ModemSession::runSetting(const std::string& command, const std::string& what,
                              std::string success, std::function<void()> then) {
  setProgress(what);
  ask(command, {ReplyKind::Ack, ReplyKind::Not}, kSettingReplyBytes,
      [this, what, success = std::move(success),
       then = std::move(then)](std::optional<Reply> reply) {
        if (!reply) return finish(kStoppedAnswering, "no answer when " + what);
        if (reply->kind == ReplyKind::Not) {
          return finish(kRefused, "the modem refused (\"NOT\") when " + what);
        }
        if (then) return then();
        finish(kDone, success);
      });
}

// The first command goes out at once and the pace timer sends the rest. A failed send has already
// finished the session, and the timer must not be started after that.
void ModemSession::runBroadcast() {
  broadcastsSent_ = 0;
  broadcastTick();
  if (!finished_) paceTimer_->setEnabled(true);
}

void ModemSession::broadcastTick() {
  const bool channel = invocation_.broadcast == BroadcastKind::Channel;
  const std::string value = channel ? std::to_string(invocation_.broadcastChannel)
                                    : powerName(invocation_.broadcastPowerItem);
  // The check precedes the send, so the closing steps come one period after the last command: with
  // 3 seconds, commands go out at about 0, 1 and 2 s and the broadcast ends at 3 s.
  if (broadcastsSent_ >= invocation_.seconds) {
    paceTimer_->setEnabled(false);
    const std::string done = "broadcast " + std::string(channel ? "channel " : "power ") + value +
                             " " + std::to_string(broadcastsSent_) + " times";
    if (!channel) return finish(kDone, done);
    // As the window does when a channel broadcast stops: one probe at the line in use,
    // then the local channel whether or not the probe was answered, since the remote
    // modems have already changed channel.
    setProgress("probing " + lineText(line_));
    ask(protocol::kProbeCommand, {ReplyKind::Detect}, kDetectReplyBytes,
        [this, value, done](std::optional<Reply>) { setLocalChannel(value, done); });
    return;
  }
  const auto command = channel ? protocol::airChannelCommand(value)
                               : protocol::airPowerCommand(invocation_.broadcastPowerItem);
  ++broadcastsSent_;
  setProgress("broadcasting " + value + " (" + std::to_string(broadcastsSent_) + "/" +
              std::to_string(invocation_.seconds) + ")");
  // Sent without ask(), since no reply is awaited; a failed port ends the session inside send().
  send(*command);
}

// By now the broadcast is over, so each outcome begins with its text and the user learns that it
// went out even when the local modem refuses or stays silent.
void ModemSession::setLocalChannel(const std::string& value, const std::string& done) {
  const std::string command = *protocol::channelCommand(value);
  setProgress("setting the local channel");
  ask(command, {ReplyKind::Ack, ReplyKind::Not}, kSettingReplyBytes,
      [this, value, done](std::optional<Reply> reply) {
        if (!reply)
          return finish(kStoppedAnswering, done + "; local channel sent, not acknowledged");
        if (reply->kind == ReplyKind::Not)
          return finish(kRefused, done + "; the modem refused the local channel (\"NOT\")");
        finish(kDone, done + "; local channel set to " + value);
      });
}

void ModemSession::runTest() {
  switch (invocation_.test) {
    case TestKind::Transmit:
      return runSetting(protocol::kTxTestCommand, "entering the transmit test",
                        "transmit test state", [this] { trimStep(0); });
    case TestKind::Receive:
      return runSetting(protocol::kRxTestCommand, "entering the receive test", "receive test state",
                        nullptr);
    case TestKind::Exit:
      // Reached when no line was given, after the search found the modem; with a line given,
      // start() sends the reset itself.
      return finishAfterSending(protocol::kResetCommand, kDone, "reset sent at " + lineText(line_));
  }
}

// Each trim is sent after the previous one was acknowledged, and a refusal or silence ends the
// chain in runSetting(). With two trims the final message is "transmit test state, 2 trim steps";
// with none it is just the state.
void ModemSession::trimStep(std::size_t next) {
  const auto& trims = invocation_.trims;
  if (next >= trims.size()) {
    return finish(kDone, "transmit test state" +
                             (trims.empty() ? std::string()
                                            : ", " + std::to_string(trims.size()) + " trim steps"));
  }
  const bool up = trims[next] == Trim::Up;
  runSetting(up ? protocol::kFrequencyUpCommand : protocol::kFrequencyDownCommand,
             std::string("trimming the frequency ") + (up ? "up" : "down"), {},
             [this, next] { trimStep(next + 1); });
}

}  // namespace cli

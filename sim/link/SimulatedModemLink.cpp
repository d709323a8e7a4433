/*
 * Plays a serial line between the PC's port calls and a ModemEngine, in microseconds of simulated
 * time. write() stamps each byte with its arrival time and queues it in toModem_; the engine's
 * replies are queued in toPc_ the same way. Nothing moves by itself: the port calls first run
 * catchUp(), which replays the due events in time order up to now, and then act on the result.
 * With a timer from notifyThrough(), rearmWatch() and watchTick() do this catching up for a caller
 * waiting on input.
 */
#include "link/SimulatedModemLink.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Microseconds from the start of a stretch until its n-th character (1-based) has arrived.
int64_t charactersUs(int64_t n, const LineConfig& line) {
  // Rounds up, and counts from the start of the stretch so that rounding does not add up. With 10
  // bits per character at 9600 baud, three characters take 3125 us, whereas three single ones of
  // 1042 us would make 3126.
  const int64_t bits = n * bitsPerCharacter(line);
  return (bits * 1000000 + line.baudRate - 1) / line.baudRate;
}

Parity parityOf(char letter) {
  switch (letter) {
    case 'E':
      return Parity::Even;
    case 'O':
      return Parity::Odd;
    default:
      return Parity::None;
  }
}

LineConfig lineOf(int baud, char parity) {
  LineConfig line;
  line.baudRate = baud;
  line.parity = parityOf(parity);
  return line;
}

}  // namespace

SimulatedModemLink::SimulatedModemLink(std::function<int64_t()> nowMs, ModemEngine& modem, int port)
    : nowMs_(std::move(nowMs)), modem_(modem), port_(port) {
  doneUs_ = nowMs_() * 1000;
  burstCursorUs_ = doneUs_;
}

LineConfig SimulatedModemLink::modemLine() const {
  return lineOf(modem_.settings().serialBaud, modem_.settings().parity);
}

// Gives the settings in force at a moment that may lie ahead, so a reply queued to start after a
// scheduled switch is already timed and stamped with the new ones.
LineConfig SimulatedModemLink::modemLineAt(int64_t us) const {
  const auto& pending = modem_.pendingSerialSwitch();
  if (pending && switchAtUs_ && us >= *switchAtUs_) return lineOf(pending->baud, pending->parity);
  return modemLine();
}

bool SimulatedModemLink::devicePresent() const {
  return !modem_.hasFault(Fault::Unplugged);
}

void SimulatedModemLink::catchUp() const {
  // Time never runs backwards here, even if the clock does.
  const int64_t nowUs = std::max(doneUs_, nowMs_() * 1000);
  if (!devicePresent()) {
    if (open_ && !broken_) {
      broken_ = true;
      // Counts as an arrival so that a waiting watcher is woken and finds the port failing.
      arrived_ = true;
    }
    toModem_.clear();
    toPc_.clear();
    piece_.clear();
    pieceHeard_ = true;
    if (switchAtUs_) modem_.applySerialSwitch();
    switchAtUs_.reset();
    modem_.clearInput();
    pcTxFreeUs_ = modemTxFreeUs_ = doneUs_ = burstCursorUs_ = nowUs;
    return;
  }
  const int64_t periodUs = int64_t{modem_.burstPeriodMs} * 1000;
  for (;;) {
    const int64_t pcAt = toPc_.empty() ? kNever : toPc_.front().atUs;
    const int64_t switchAt = switchAtUs_ ? *switchAtUs_ : kNever;
    const int64_t modemAt = toModem_.empty() ? kNever : toModem_.front().atUs;
    // The next multiple of the period strictly after the cursor: with a period of 1000 ms, a
    // cursor at 2500 ms gives 3000 and one at 3000 gives 4000. Being strictly later is what lets
    // the loop end.
    const int64_t burstAt = modem_.hasFault(Fault::UnsolicitedBurst) && periodUs > 0
                                ? (burstCursorUs_ / periodUs + 1) * periodUs
                                : kNever;
    const int64_t next = std::min({pcAt, switchAt, modemAt, burstAt});
    if (next > nowUs) break;
    // At equal times the reply's last byte lands before the switch, and both before new input.
    if (pcAt == next) {
      const WireByte b = toPc_.front();
      toPc_.pop_front();
      deliverToPc(b);
    } else if (switchAt == next) {
      switchAtUs_.reset();
      modem_.applySerialSwitch();
      if (modem_.hasFault(Fault::DeafAfterSerialSwitch)) {
        deafUntilUs_ = switchAt + int64_t{modem_.deafAfterSwitchMs} * 1000;
        modem_.clearInput();
      }
    } else if (modemAt == next) {
      const WireByte b = toModem_.front();
      toModem_.pop_front();
      deliverToModem(b);
    } else {
      burstCursorUs_ = burstAt;
      if (toPc_.size() < kInputCapacity) {
        sendFromModem(burstAt, {ReplyPart{0, modem_.burst}}, false);
      }
    }
  }
  doneUs_ = nowUs;
  // Moves on even while the burst fault is off, so switching it on later does not release the
  // bursts of the time gone by.
  burstCursorUs_ = std::max(burstCursorUs_, nowUs);
}

void SimulatedModemLink::deliverToModem(const WireByte& b) const {
  const bool heard = b.line == modemLine() && b.atUs >= deafUntilUs_;
  piece_.push_back(b.byte);
  pieceHeard_ = pieceHeard_ && heard;
  if (heard) {
    for (const Response& response : modem_.receive(std::string(1, b.byte))) {
      // A silent reaction must not reach sendFromModem(), which would move modemTxFreeUs_ although
      // nothing was sent.
      if (response.parts.empty()) continue;
      const int delayMs = response.answerDelayMs.value_or(answerDelayMs_);
      sendFromModem(b.atUs + int64_t{delayMs} * 1000, response.parts, response.switchesSerial);
    }
  }
  if (b.endsPiece) {
    received_.push_back(Received{(b.atUs + 999) / 1000, piece_, b.line, pieceHeard_});
    piece_.clear();
    pieceHeard_ = true;
  }
}

void SimulatedModemLink::deliverToPc(const WireByte& b) const {
  if (open_ && !broken_ && b.line == pcLine_ && input_.size() < kInputCapacity) {
    input_.push_back(b.byte);
    arrived_ = true;
  }
}

void SimulatedModemLink::sendFromModem(int64_t earliestUs, const std::vector<ReplyPart>& parts,
                                       bool switchesSerial) const {
  // Waits for the previous transmission to end, which keeps toPc_ in time order, as catchUp()
  // looks only at its front. At 10 bits and 9600 baud, two parts of two bytes with a 300 ms pause
  // end at 2084 us and 304168 us after the start.
  int64_t t = std::max(earliestUs, modemTxFreeUs_);
  for (const ReplyPart& part : parts) {
    t += int64_t{part.pauseMs} * 1000;
    const LineConfig line = modemLineAt(t);
    const int64_t start = t;
    for (std::size_t i = 0; i < part.bytes.size(); ++i) {
      t = start + charactersUs(static_cast<int64_t>(i) + 1, line);
      toPc_.push_back(WireByte{t, part.bytes[i], line});
    }
  }
  modemTxFreeUs_ = t;
  // Set only after the loop, so the acknowledgement itself is not sent with the settings it
  // announces.
  if (switchesSerial) switchAtUs_ = t;
}

int SimulatedModemLink::checkPort(int port) const {
  if (port != port_ || !open_) return kSioBadPort;
  if (broken_) return kSioSystemFail;
  return kSioOk;
}

int SimulatedModemLink::open(int port) {
  catchUp();
  if (port < 1 || port > 12) return kSioBadPort;
  if (port != port_ || !devicePresent()) return kSioOpenFail;
  open_ = true;
  // An unplugged port keeps failing after the device returns, until it is opened again.
  broken_ = false;
  input_.clear();
  onInput_ = nullptr;
  if (watchTimer_) watchTimer_->setEnabled(false);
  return kSioOk;
}

int SimulatedModemLink::close(int port) {
  catchUp();
  if (port != port_ || !open_) return kSioBadPort;
  open_ = false;
  broken_ = false;
  input_.clear();
  onInput_ = nullptr;
  if (watchTimer_) watchTimer_->setEnabled(false);
  return kSioOk;
}

int SimulatedModemLink::baud(int port, int speedCode) {
  catchUp();
  if (const int r = checkPort(port)) return r;
  const auto rate = baudRateForCode(speedCode);
  if (!rate) return kSioBadParam;
  // Bytes already queued keep the settings they were written with, since each WireByte carries its
  // own.
  pcLine_.baudRate = *rate;
  return kSioOk;
}

int SimulatedModemLink::ioctl(int port, int speedCode, int mode) {
  catchUp();
  if (const int r = checkPort(port)) return r;
  const auto line = lineConfigFor(speedCode, mode);
  if (!line) return kSioBadParam;
  pcLine_ = *line;
  return kSioOk;
}

int SimulatedModemLink::write(int port, const char* buf, int len) {
  catchUp();
  if (port != port_ || !open_) return kSioBadPort;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  if (broken_) return kSioSystemFail;
  const int64_t start = std::max(doneUs_, pcTxFreeUs_);
  for (int i = 0; i < len; ++i) {
    // One write holding two commands is recorded as two pieces, as each CR LF inside the buffer
    // ends one.
    const bool endsLine = buf[i] == '\n' && i > 0 && buf[i - 1] == '\r';
    const int64_t at = start + charactersUs(i + 1, pcLine_);
    toModem_.push_back(WireByte{at, buf[i], pcLine_, endsLine || i == len - 1});
    pcTxFreeUs_ = at;
  }
  rearmWatch();
  return len;
}

int SimulatedModemLink::read(int port, char* buf, int len) {
  catchUp();
  if (const int r = checkPort(port)) return r;
  if (len < 0 || (len > 0 && !buf)) return kSioBadParam;
  const int n = std::min<int>(len, static_cast<int>(input_.size()));
  std::copy_n(input_.begin(), n, buf);
  input_.erase(input_.begin(), input_.begin() + n);
  if (input_.empty()) arrived_ = false;
  return n;
}

int SimulatedModemLink::iqueue(int port) {
  catchUp();
  if (const int r = checkPort(port)) return r;
  return static_cast<int>(input_.size());
}

void SimulatedModemLink::clearReceived() {
  catchUp();
  received_.clear();
}

const std::vector<SimulatedModemLink::Received>& SimulatedModemLink::received() const {
  catchUp();
  return received_;
}

void SimulatedModemLink::setDevicePresent(bool present) {
  // Traffic due so far is settled under the old state; the second call then makes an unplugging
  // take effect at once.
  catchUp();
  modem_.setFault(Fault::Unplugged, !present);
  catchUp();
  rearmWatch();
}

void SimulatedModemLink::inject(const std::string& bytes) {
  catchUp();
  if (!devicePresent()) return;
  for (char c : bytes) deliverToPc(WireByte{doneUs_, c, modemLine()});
  rearmWatch();
}

bool SimulatedModemLink::watchInput(int port, std::function<void()> onInput) {
  catchUp();
  if (!watchTimer_ || port != port_ || !open_) return false;
  onInput_ = std::move(onInput);
  rearmWatch();
  return true;
}

void SimulatedModemLink::notifyThrough(TimerFactory& timers) {
  watchTimer_ = timers.createTimer();
  watchTimer_->setOnTick([this] { watchTick(); });
}

void SimulatedModemLink::rearmWatch() {
  if (!watchTimer_) return;
  if (!onInput_) return watchTimer_->setEnabled(false);
  const int64_t nowUs = nowMs_() * 1000;
  // Wakes for events in both directions, because a byte reaching the modem may be what queues the
  // next reply.
  int64_t nextUs = arrived_ ? nowUs : kNever;
  if (!toPc_.empty()) nextUs = std::min(nextUs, toPc_.front().atUs);
  if (!toModem_.empty()) nextUs = std::min(nextUs, toModem_.front().atUs);
  if (switchAtUs_) nextUs = std::min(nextUs, *switchAtUs_);
  const int64_t periodUs = int64_t{modem_.burstPeriodMs} * 1000;
  if (modem_.hasFault(Fault::UnsolicitedBurst) && periodUs > 0)
    nextUs = std::min(nextUs, (burstCursorUs_ / periodUs + 1) * periodUs);
  // Must come before the rounding below, where adding 999 to kNever would overflow.
  if (nextUs == kNever) return watchTimer_->setEnabled(false);
  // A timer runs in whole milliseconds and at the earliest one after now.
  const int64_t dueMs = std::max((nextUs + 999) / 1000, nowMs_() + 1);
  watchTimer_->setEnabled(false);
  watchTimer_->setInterval(static_cast<int>(dueMs - nowMs_()));
  watchTimer_->setEnabled(true);
}

void SimulatedModemLink::watchTick() {
  catchUp();
  const bool notify = arrived_;
  // Cleared before rearming, or the timer would be set to fire again for the same input.
  arrived_ = false;
  rearmWatch();
  if (notify && onInput_) {
    // Runs a copy, since the callback may close the port or set another watcher and so replace
    // onInput_ while it is executing.
    const std::function<void()> onInput = onInput_;
    onInput();
  }
}

}  // namespace sim

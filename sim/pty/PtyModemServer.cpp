/*
 * Puts the modem engine behind the master side of a pseudo-terminal and plays its replies out in
 * time. After start() has opened the device and zeroed the clock, runUntil() loops: it applies
 * unplugging and dropouts, queues bursts, moves the production line on, writes what is due, and
 * sleeps in poll() until the next event or input. handleInput() feeds bytes to the engine and
 * passes its replies to schedule(), which appends them to one queue in time order; flushDue()
 * empties it from the front. A change of serial settings travels with its reply in that queue.
 */
#include "pty/PtyModemServer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace sim {

namespace {

// How soon a new opener of the slave is served after nobody held it open.
constexpr int kPollMs = 50;

// Gives 0 for a speed not listed, which matches no real modem speed, so such a line is never
// heard. 57600 and 115200 are listed although main() does not offer them, and the log can so name
// them.
int baudOf(speed_t speed) {
  switch (speed) {
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Rounds up to a whole microsecond so that a reply is never early. Four bytes at 9600 without
// parity are 40 bits, 4166.7 us, and give 4167; with parity they are 44 bits and give 4584.
int64_t wireTimeUs(std::size_t bytes, int baud, char parity) {
  if (baud <= 0) return 0;
  const int64_t bits = static_cast<int64_t>(bytes) * (parity == 'N' ? 10 : 11);
  return (bits * 1000000 + baud - 1) / baud;
}

std::string escapedBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

ObservedLine ObservedLine::from(const termios& tio) {
  ObservedLine line;
  line.baud = baudOf(cfgetospeed(&tio));
  line.odd = (tio.c_cflag & PARODD) != 0;
  line.markSpace = (tio.c_cflag & CMSPAR) != 0;
  line.twoStopBits = (tio.c_cflag & CSTOPB) != 0;
  line.echo = (tio.c_lflag & ECHO) != 0;
  return line;
}

// Even parity and none both arrive with odd false, so a modem set to 'E' or 'N' accepts the same
// lines, and only 'O' asks for odd to be true.
bool ObservedLine::matches(int modemBaud, char modemParity) const {
  if (baud != modemBaud || twoStopBits || markSpace) return false;
  return odd == (modemParity == 'O');
}

std::string ObservedLine::text() const {
  const char* parity = markSpace ? "mark/space" : odd ? "odd" : "even/none";
  return std::to_string(baud) + "," + parity + ",8," + (twoStopBits ? "2" : "1");
}

PtyModemServer::PtyModemServer(ModemEngine& modem, PtyServerOptions options)
    : modem_(modem), options_(std::move(options)) {}

PtyModemServer::~PtyModemServer() {
  stop();
}

// A second call on an open device changes nothing. On failure stop() releases whatever was opened,
// so the caller has nothing to clean up. The clock's zero is taken only after the device is open,
// and the times of bursts, dropouts and the log count from there.
bool PtyModemServer::start(std::string* error) {
  if (master_ >= 0) return true;
  if (!options_.clockMs) options_.clockMs = [] { return steadyNs() / 1000000; };
  if (!openDevice(error)) {
    stop();
    return false;
  }
  int wake[2];
  // Non-blocking on both ends: the loop that drains the pipe in runUntil() ends when it is empty,
  // and wake() cannot hang on a full one.
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + strerror(errno);
    stop();
    return false;
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  startMs_ = options_.clockMs();
  nextBurstMs_ = modem_.burstPeriodMs;
  nextDropout_ = 0;
  backAtMs_.reset();
  deafUntilMs_ = 0;
  unplugged_ = false;
  return true;
}

// Opens a new pseudo-terminal and points the link at it, both at start and after a dropout. A
// failure may leave master_ open, so the caller has to see that stop() follows.
bool PtyModemServer::openDevice(std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + strerror(errno);
    return false;
  };
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) return fail("posix_openpt");
  if (grantpt(master_) != 0) return fail("grantpt");
  if (unlockpt(master_) != 0) return fail("unlockpt");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
  slavePath_ = name;
  if (!options_.linkPath.empty()) {
    struct stat st;
    // lstat looks at the link itself, so one left dangling by an earlier run is found and
    // replaced. Anything that is not a symlink is refused rather than deleted.
    if (lstat(options_.linkPath.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        errno = EEXIST;
        return fail(options_.linkPath + " exists and is not a symlink");
      }
      unlink(options_.linkPath.c_str());
    }
    if (symlink(slavePath_.c_str(), options_.linkPath.c_str()) != 0) {
      return fail("symlink " + options_.linkPath);
    }
    linkMade_ = true;
  }
  return true;
}

// Drops queued output along with the device, as bytes in flight are lost. outputOffset_ counts
// into the front entry and must be reset with the queue, or the next device's first reply would
// lose its beginning.
void PtyModemServer::closeDevice() {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
  if (linkMade_) {
    // Another server may have taken the path over since; only our own link is removed.
    char target[256];
    const ssize_t n = readlink(options_.linkPath.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_) {
      unlink(options_.linkPath.c_str());
    }
    linkMade_ = false;
  }
  outputs_.clear();
  outputOffset_ = 0;
  piece_.clear();
  pieceHeard_ = true;
}

// Alternates between two states: backAtMs_ is set while the device is gone and empty while it is
// there. The absence counts from the pass that noticed it: "2000,500" seen at 2003 ends at 2503. A
// dropout falling due during an absence starts on a pass after the return. False means the device
// could not be reopened, which ends runUntil().
bool PtyModemServer::followDropouts(int64_t nowMs) {
  if (backAtMs_) {
    if (nowMs < *backAtMs_) return true;
    backAtMs_.reset();
    std::string error;
    if (!openDevice(&error)) {
      logLine(nowMs, "device not back: " + error);
      return false;
    }
    nextBurstMs_ = nowMs + modem_.burstPeriodMs;
    logLine(nowMs, "device back at " + slavePath_);
    return true;
  }
  const auto& dropouts = options_.dropouts;
  if (nextDropout_ >= dropouts.size() || nowMs < dropouts[nextDropout_].atMs) return true;
  const Dropout& dropout = dropouts[nextDropout_++];
  // The modem heard its "CKSULV:" and switches whether or not its "OK" got out.
  for (const Output& out : outputs_) {
    if (!out.switchAfter) continue;
    modem_.applySerialSwitch();
    logLine(nowMs, "serial settings now " + std::to_string(modem_.settings().serialBaud) +
                       modem_.settings().parity);
  }
  // Has to follow the search for pending serial switches, because closing the device empties
  // outputs_.
  closeDevice();
  modem_.clearInput();
  backAtMs_ = nowMs + dropout.forMs;
  logLine(nowMs, "device gone for " + std::to_string(dropout.forMs) + " ms (dropout)");
  return true;
}

// Makes the poll() in runUntil() return early. A failed write can be ignored: if the pipe is full,
// a wake-up is already waiting in it.
void PtyModemServer::wake() {
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &byte, 1);
  }
}

void PtyModemServer::stop() {
  closeDevice();
  for (int* fd : {&wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  backAtMs_.reset();
}

int64_t PtyModemServer::elapsedMs() const {
  return options_.clockMs() - startMs_;
}

void PtyModemServer::logLine(int64_t ms, const std::string& text) {
  if (!options_.log) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%8lld ms  ", static_cast<long long>(ms));
  *options_.log << stamp << text << '\n';
  options_.log->flush();
}

void PtyModemServer::logRemoteChanges(int64_t ms, const std::vector<Remote>& before) {
  const auto& after = modem_.remotes();
  for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
    std::string change;
    if (after[i].channel != before[i].channel) {
      change += " channel " + std::to_string(before[i].channel) + " -> " +
                std::to_string(after[i].channel);
    }
    if (after[i].powerCode != before[i].powerCode) {
      change += std::string(" power ") + before[i].powerCode + " -> " + after[i].powerCode;
    }
    if (!change.empty()) logLine(ms, "remote " + std::to_string(i + 1) + ":" + change);
  }
}

// Turns a reply into queue entries with their due times, never earlier than the last one queued,
// so flushDue() need only look at the front. With wire time on, "OK\r\n" from 1000 ms at 9600
// without parity is due at 1004167 us, and a reply starting at 1002 ms is counted from there. The
// switch hangs on the last part, so a split reply is sent completely before it.
void PtyModemServer::schedule(int64_t fromMs, const std::vector<ReplyPart>& parts,
                              bool switchAfter) {
  int64_t t = fromMs * 1000;
  if (!outputs_.empty()) t = std::max(t, outputs_.back().dueUs);
  const ModemSettings& line = modem_.settings();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    t += int64_t{parts[i].pauseMs} * 1000;
    if (options_.wireTime) t += wireTimeUs(parts[i].bytes.size(), line.serialBaud, line.parity);
    outputs_.push_back(Output{t, parts[i].bytes, switchAfter && i + 1 == parts.size()});
  }
}

// Judges the whole chunk by the slave's settings at the time it is read. The engine gets one byte
// at a time, so each command is logged before the changes and replies it causes. piece_ collects
// bytes for the log whether heard or not, and one unheard byte is enough to mark the entire line
// as ignored.
void PtyModemServer::handleInput(const char* data, std::size_t n, int64_t nowMs) {
  termios tio;
  if (tcgetattr(master_, &tio) != 0) return;
  const ObservedLine line = ObservedLine::from(tio);
  const ModemSettings& s = modem_.settings();
  const bool deaf = nowMs < deafUntilMs_;
  const bool heard =
      modem_.present() && !deaf && !line.echo && line.matches(s.serialBaud, s.parity);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = data[i];
    piece_.push_back(c);
    pieceHeard_ = pieceHeard_ && heard;
    std::vector<Response> responses;
    std::vector<Remote> before;
    if (heard) {
      before = modem_.remotes();
      responses = modem_.receive(std::string(1, c));
    }
    const std::size_t size = piece_.size();
    const bool endsLine = size >= 2 && piece_[size - 2] == '\r' && c == '\n';
    // The length limit keeps piece_ from growing when no CR LF comes, as with a wrong speed; such
    // a cut piece is logged but not counted as a line.
    if (endsLine || size >= ModemEngine::kMaxLineLength) {
      const char* verdict = pieceHeard_         ? "heard"
                            : !modem_.present() ? "ignored (no unit on the line)"
                            : deaf              ? "ignored (deaf after a serial change)"
                            : line.echo         ? "ignored (the slave still echoes: not raw)"
                                                : "ignored (speed or parity differ)";
      logLine(nowMs, line.text() + "  " + verdict + "  \"" + escapedBytes(piece_) + "\"");
      piece_.clear();
      pieceHeard_ = true;
      if (endsLine) ++linesReceived_;
    }
    logRemoteChanges(nowMs, before);
    for (const Response& response : responses) {
      if (response.parts.empty()) continue;
      int delayMs = options_.answerDelayMs;
      if (options_.answerDelayMaxMs > delayMs) {
        delayMs =
            std::uniform_int_distribution<int>(delayMs, options_.answerDelayMaxMs)(answerDelays_);
      }
      // A delay that comes with the response takes precedence over the configured or drawn one.
      schedule(nowMs + response.answerDelayMs.value_or(delayMs), response.parts,
               response.switchesSerial);
    }
  }
}

// Asks for no events and does not wait; poll() reports POLLHUP all the same.
bool PtyModemServer::slaveHeld() const {
  pollfd pfd{master_, 0, 0};
  return poll(&pfd, 1, 0) >= 0 && !(pfd.revents & POLLHUP);
}

// Writes the entries that are due. A full terminal buffer leaves the entry in place, and a partial
// write moves outputOffset_ on, so a later pass continues where this one stopped. With nobody
// holding the slave, n is -1 and the entry is dropped, yet its serial switch still takes place.
void PtyModemServer::flushDue(int64_t nowMs) {
  while (!outputs_.empty() && outputs_.front().dueUs <= nowMs * 1000) {
    Output& out = outputs_.front();
    const std::size_t left = out.bytes.size() - outputOffset_;
    // Bytes written with the slave closed would wait for its next opener; a real line loses them.
    const bool held = slaveHeld();
    const ssize_t n = held ? ::write(master_, out.bytes.data() + outputOffset_, left) : -1;
    if (held && n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n >= 0 && static_cast<std::size_t>(n) < left) {
      outputOffset_ += static_cast<std::size_t>(n);
      return;
    }
    const std::string note = n < 0 ? "  (dropped: nobody holds the slave open)" : "";
    if (n < 0) ++repliesDropped_;
    logLine(nowMs, "sent \"" + escapedBytes(out.bytes) + "\"" + note);
    if (out.switchAfter) {
      modem_.applySerialSwitch();
      const ModemSettings& s = modem_.settings();
      std::string note;
      if (modem_.hasFault(Fault::DeafAfterSerialSwitch)) {
        deafUntilMs_ = nowMs + modem_.deafAfterSwitchMs;
        modem_.clearInput();
        note = ", deaf for " + std::to_string(modem_.deafAfterSwitchMs) + " ms";
      }
      logLine(nowMs, "serial settings now " + std::to_string(s.serialBaud) + s.parity + note);
    }
    outputs_.pop_front();
    outputOffset_ = 0;
  }
}

void PtyModemServer::runUntil(std::atomic<bool>& stop) {
  char buffer[512];
  while (!stop.load() && (master_ >= 0 || backAtMs_)) {
    const int64_t now = elapsedMs();
    if (modem_.hasFault(Fault::Unplugged) ||
        (options_.unplugAfterMs >= 0 && now >= options_.unplugAfterMs)) {
      logLine(now, "device unplugged");
      unplugged_ = true;
      this->stop();
      return;
    }
    if (!followDropouts(now)) break;
    const bool gone = master_ < 0;
    if (!gone && modem_.hasFault(Fault::UnsolicitedBurst) && modem_.burstPeriodMs > 0) {
      // Catches up one burst per missed period: with a period of 1000 and the next due at 1000, a
      // pass at 2100 queues those for 1000 and 2000 and leaves 3000 as the next.
      while (nextBurstMs_ <= now) {
        schedule(nextBurstMs_, {ReplyPart{0, modem_.burst}}, false);
        nextBurstMs_ += modem_.burstPeriodMs;
      }
    } else {
      // Keeps the next burst a full period ahead while none can be sent, so that no backlog comes
      // out at once when the device returns or the fault is switched on.
      nextBurstMs_ = now + modem_.burstPeriodMs;
    }
    if (options_.productionLine) {
      for (const LineChange& change : options_.productionLine->advanceTo(now)) {
        logLine(change.atMs, "unit " + std::to_string(change.unit) +
                                 (change.arrives ? " arrives " : " leaves ") +
                                 unitSettingsJson(change.settings));
      }
    }
    if (!gone) flushDue(now);

    const int idleMs = std::max(options_.idleWaitMs, 1);
    int64_t wakeAt = now + idleMs;
    // Rounded up to match the test in flushDue(): an entry due at 1004167 us goes out at 1005 ms.
    // Waking at 1004 would find nothing to send and poll again without waiting.
    if (!outputs_.empty()) wakeAt = std::min(wakeAt, (outputs_.front().dueUs + 999) / 1000);
    if (!gone && modem_.hasFault(Fault::UnsolicitedBurst)) wakeAt = std::min(wakeAt, nextBurstMs_);
    if (options_.unplugAfterMs >= 0) wakeAt = std::min<int64_t>(wakeAt, options_.unplugAfterMs);
    if (backAtMs_) wakeAt = std::min(wakeAt, *backAtMs_);
    if (nextDropout_ < options_.dropouts.size()) {
      wakeAt = std::min<int64_t>(wakeAt, options_.dropouts[nextDropout_].atMs);
    }
    if (options_.productionLine && options_.productionLine->nextChangeMs()) {
      wakeAt = std::min(wakeAt, *options_.productionLine->nextChangeMs());
    }
    const int timeout = static_cast<int>(std::clamp<int64_t>(wakeAt - now, 0, idleMs));
    pollfd pfds[2] = {{wakeRead_, POLLIN, 0}, {master_, POLLIN, 0}};
    const int r = poll(pfds, gone ? 1 : 2, timeout);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (pfds[0].revents & POLLIN)) {
      while (::read(wakeRead_, buffer, sizeof buffer) > 0) {
      }
    }
    if (gone) continue;
    // Input is tested before the hang-up, so bytes written just before the slave was closed are
    // still read.
    if (r > 0 && (pfds[1].revents & POLLIN)) {
      for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        // Each read takes its own time, as bytes may have come after the poll returned.
        handleInput(buffer, static_cast<std::size_t>(n), elapsedMs());
      }
    } else if (r > 0 && (pfds[1].revents & (POLLHUP | POLLERR))) {
      // Nobody holds the slave open, so the master reports a hang-up at once; wait instead.
      poll(&pfds[0], 1, std::min(timeout, kPollMs));
    }
  }
}

}  // namespace sim

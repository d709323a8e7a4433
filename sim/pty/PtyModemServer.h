#pragma once

// Serves the simulated modem on a pseudo-terminal.
//
// Contract
//   start() opens a pseudo-terminal master and, when asked, a symlink to its slave; a
//   program then opens slavePath() (or the symlink) as its serial port. runUntil() serves
//   on the calling thread (any thread) until the flag is set, the device is unplugged
//   (unplugAfterMs, or the engine's Unplugged fault), or the master fails; with nothing
//   due it looks at the flag every idleWaitMs, and wake() (from any thread) makes it look
//   at once. stop() and the destructor close the master and remove the symlink. While
//   runUntil() runs, only its thread may touch the engine; linesReceived(),
//   repliesDropped() and unplugged() may be read from any thread.
//
//   What a pseudo-terminal shows of the slave's line: the speed, PARODD, CMSPAR and
//   CSTOPB. Linux forces 8 data bits and clears PARENB, so even parity and no parity look
//   the same. The modem therefore hears a line at its speed with one stop bit when the
//   parity it sees agrees: odd (PARODD set) for 'O', neither odd nor mark/space for 'E'
//   and 'N'. While the slave still echoes (not in raw mode) nothing is heard, so replies
//   echoed back can never be taken for commands.
//
//   A dropout (dropouts) takes the device away for a while and brings it back with the same
//   modem: the master is closed, so a program holding the slave sees a hang-up, and the
//   symlink is removed; what was due to be sent is lost, an acknowledged serial switch
//   still applies. Once the time is over a new pseudo-terminal is opened (its slavePath()
//   may differ) and the symlink made again at the same path, to the new slave. A unit on a
//   production line stays on it meanwhile, and the line's timeline goes on.
//
//   Under the engine's DeafAfterSerialSwitch the modem hears nothing for its
//   deafAfterSwitchMs once a serial switch has applied.
//
//   Replies are written after the answer delay (the engine's slow delay under SlowAnswer);
//   a pause inside a reply is kept; characters take no wire time unless wireTime is set. After
//   "CKSULV:" the new serial settings apply once the acknowledgement has been written. What falls
//   due while nobody holds the slave open is dropped, as on a line with no listener (so a later
//   opener never reads stale replies); writing never blocks, and a later open of the slave
//   is served again.
//
//   The log gets one line per event, each beginning with the milliseconds since start():
//   every command line received with the line settings it arrived at and whether it was
//   heard, every reply written, serial switches, remote modems changed by a broadcast, and
//   on a production line each unit's arrival and departure with its settings as a JSON
//   object ("unit 2 leaves {...}").

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"

struct termios;

namespace sim {

// The device is gone from atMs (after start()) for forMs, then back.
struct Dropout {
  int atMs = 0;
  int forMs = 0;
};

struct PtyServerOptions {
  std::string linkPath;  // symlink to the slave, removed on stop; empty for none
  int answerDelayMs = 20;
  // Above answerDelayMs: each reply's delay is drawn anew between the two (a modem whose
  // answers straddle a wait), from a fixed seed so a run can be repeated.
  int answerDelayMaxMs = 0;
  int unplugAfterMs = -1;  // the device vanishes this long after start(); < 0 never
  std::vector<Dropout> dropouts;
  int idleWaitMs = 50;  // longest wait with nothing due and the slave held open
  // Each reply leaves only once its bytes have had their time on the wire at the modem's
  // line settings (wireTimeUs), behind what it is still sending.
  bool wireTime = false;
  // Units in turn on the line (ProductionLine.h), on the server's clock; each arrival and
  // departure is logged with the unit's settings.
  ProductionLine* productionLine = nullptr;
  std::ostream* log = nullptr;
  // Milliseconds on the server's clock, read from its own thread; the steady clock when
  // empty. With another clock, call wake() after moving it on.
  std::function<int64_t()> clockMs;
};

// The slave's line as the master can see it.
struct ObservedLine {
  int baud = 0;            // bits per second, 0 for a speed outside the table
  bool odd = false;        // PARODD
  bool markSpace = false;  // CMSPAR
  bool twoStopBits = false;
  bool echo = false;  // the slave is not in raw mode yet

  static ObservedLine from(const termios& tio);
  bool matches(int modemBaud, char modemParity) const;
  std::string text() const;  // "9600,even/none,8,1"
};

class PtyModemServer {
 public:
  explicit PtyModemServer(ModemEngine& modem, PtyServerOptions options = {});
  ~PtyModemServer();
  PtyModemServer(const PtyModemServer&) = delete;
  PtyModemServer& operator=(const PtyModemServer&) = delete;

  bool start(std::string* error);
  // Read it before runUntil(), or from its thread: a dropout may change it.
  const std::string& slavePath() const { return slavePath_; }
  void runUntil(std::atomic<bool>& stop);
  // Ends runUntil()'s current wait, so a flag just set is seen at once.
  void wake();
  void stop();

  // Command lines (ending CR LF) received so far, heard or not.
  std::size_t linesReceived() const { return linesReceived_.load(); }
  // Replies (and bursts) that fell due while nobody held the slave open.
  std::size_t repliesDropped() const { return repliesDropped_.load(); }
  bool unplugged() const { return unplugged_.load(); }

 private:
  struct Output {
    int64_t dueUs;
    std::string bytes;
    bool switchAfter = false;
  };

  int64_t elapsedMs() const;
  bool openDevice(std::string* error);
  void closeDevice();
  // Takes the device away or brings it back when a dropout says so; false when it could
  // not be brought back.
  bool followDropouts(int64_t nowMs);
  void handleInput(const char* data, std::size_t n, int64_t nowMs);
  void schedule(int64_t fromMs, const std::vector<ReplyPart>& parts, bool switchAfter);
  void flushDue(int64_t nowMs);
  bool slaveHeld() const;
  void logLine(int64_t ms, const std::string& text);
  void logRemoteChanges(int64_t ms, const std::vector<Remote>& before);

  ModemEngine& modem_;
  PtyServerOptions options_;
  int master_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string slavePath_;
  bool linkMade_ = false;
  int64_t startMs_ = 0;
  std::size_t nextDropout_ = 0;
  std::optional<int64_t> backAtMs_;  // set while a dropout holds the device away
  int64_t deafUntilMs_ = 0;
  int64_t nextBurstMs_ = 0;
  std::deque<Output> outputs_;
  std::size_t outputOffset_ = 0;
  std::string piece_;
  bool pieceHeard_ = true;
  std::atomic<std::size_t> linesReceived_{0};
  std::atomic<std::size_t> repliesDropped_{0};
  std::atomic<bool> unplugged_{false};
  std::minstd_rand answerDelays_{1};
};

// Microseconds that bytes take on the wire at a speed: 10 bits a byte, 11 with parity.
int64_t wireTimeUs(std::size_t bytes, int baud, char parity);

// Visible form of bytes for the log: printable ASCII as is, \r, \n, other bytes as \xNN.
std::string escapedBytes(const std::string& bytes);

}  // namespace sim

#pragma once

// The simulated modem attached in-process behind the serial layer, on a caller's clock:
// bytes take their real time on the wire at the line's speed, the modem hears only what is
// sent at its own speed and parity, and answers after a configurable delay.
//
// Contract
//   The link is passive: it has no timers and computes everything lazily from nowMs()
//   whenever it is called, strictly in time order. A character takes bitsPerCharacter()
//   bits at the line's speed (10 bits at 8N1, 11 with parity).
//   PC -> modem: written bytes leave at the PC port's line settings as they are at the
//   write, queued behind bytes still on the wire. The modem hears a byte only when those
//   settings equal its own (speed, parity, 8 data bits, 1 stop bit); any other byte is lost
//   like a framing error. A line ending CR LF reaches the modem when its LF arrives.
//   Modem -> PC: a reply starts answerDelayMs after its command arrived (the engine's slow
//   delay under SlowAnswer), behind anything the modem is still sending, one character
//   time per byte at the modem's settings. A byte reaches the PC's input queue only when
//   the PC port is open at exactly those settings when it arrives; otherwise it is lost
//   (no garbage is made up). The input queue holds at most kInputCapacity bytes; more are
//   dropped like an overrun.
//   "CKSULV:": the acknowledgement leaves at the old settings; the modem switches when its
//   last byte has arrived. Under DeafAfterSerialSwitch the modem then hears no byte that
//   arrives within the engine's deafAfterSwitchMs, and forgets a partly received line.
//   UnsolicitedBurst: while the fault is on, the engine's burst leaves the modem at every
//   multiple of its burstPeriodMs on this clock.
//   Unplugged (unplug(), setDevicePresent(false) or the engine's fault): bytes in flight
//   are lost; an open port is broken until it is opened again: write, read, iqueue, baud
//   and ioctl answer kSioSystemFail, close still succeeds; open answers kSioOpenFail until
//   the device is present again.
//
// Results of the serial calls
//   open    0; kSioOpenFail for a missing device or another port 1..12; kSioBadPort outside
//           1..12. Opening an open port reopens it with an empty input queue.
//   close   0 when open, else kSioBadPort.
//   baud    kSioBadPort when not open, kSioBadParam for an unknown code, else 0 (the speed
//           applies to the PC line at once).
//   ioctl   kSioBadPort when not open, kSioBadParam for an invalid code or mode, else 0 and
//           the PC line runs at that LineConfig.
//   write   kSioBadPort when not open, kSioBadParam for a negative length, else the length.
//   iqueue  kSioBadPort when not open, else the number of bytes arrived and not yet read.
//   read    kSioBadPort when not open, kSioBadParam for a negative length, else the count
//           moved (0 when none waits).
//   watchInput  false until notifyThrough() gave the link timers, and for a port not open;
//           else true, and onInput runs from a timer of that factory at the millisecond in
//           which bytes reached the input queue or the device vanished (once for all that
//           happened in it), until the port is closed or opened again.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ModemEngine.h"
#include "platform/Timer.h"
#include "serial/SerialLibrary.h"

namespace sim {

class SimulatedModemLink : public SerialBackend {
 public:
  static constexpr std::size_t kInputCapacity = 4096;
  static constexpr int kDefaultAnswerDelayMs = 20;

  // What the PC sent: one entry for each CR LF line of a write, and one for a write's rest
  // without CR LF. at: the whole millisecond at which its last byte had arrived (rounded
  // up); line: the PC line settings it was sent at; heard: the modem heard every byte.
  struct Received {
    int64_t at = 0;
    std::string bytes;
    LineConfig line;
    bool heard = false;
  };

  SimulatedModemLink(std::function<int64_t()> nowMs, ModemEngine& modem, int port = 1);

  int open(int port) override;
  int close(int port) override;
  int baud(int port, int speedCode) override;
  int ioctl(int port, int speedCode, int mode) override;
  int write(int port, const char* buf, int len) override;
  int read(int port, char* buf, int len) override;
  int iqueue(int port) override;
  bool watchInput(int port, std::function<void()> onInput) override;

  // Lets watchInput() notify, through timers from timers (the clock nowMs reads), which
  // must outlive the link.
  void notifyThrough(TimerFactory& timers);

  const std::vector<Received>& received() const;
  // Forgets what was received so far (after bringing the link up to now).
  void clearReceived();
  void setDevicePresent(bool present);
  void unplug() { setDevicePresent(false); }
  // Bytes from the modem that arrive at the PC now, at the modem's line settings.
  void inject(const std::string& bytes);
  void setAnswerDelayMs(int ms) { answerDelayMs_ = ms; }
  int answerDelayMs() const { return answerDelayMs_; }
  const LineConfig& pcLine() const { return pcLine_; }
  bool isOpen() const { return open_; }
  // The modem's line settings as they are now.
  LineConfig modemLine() const;

 private:
  struct WireByte {
    int64_t atUs;
    char byte;
    LineConfig line;
    bool endsPiece = false;  // last byte of an entry of received()
  };

  void catchUp() const;
  void deliverToModem(const WireByte& b) const;
  void deliverToPc(const WireByte& b) const;
  void sendFromModem(int64_t earliestUs, const std::vector<ReplyPart>& parts,
                     bool switchesSerial) const;
  LineConfig modemLineAt(int64_t us) const;
  bool devicePresent() const;
  int checkPort(int port) const;
  // Sets the watch timer to the next moment anything on the wire happens.
  void rearmWatch();
  void watchTick();

  std::function<int64_t()> nowMs_;
  ModemEngine& modem_;
  int port_;
  int answerDelayMs_ = kDefaultAnswerDelayMs;
  bool open_ = false;
  LineConfig pcLine_;

  // The wire's state advances lazily, also from const observers, so it is mutable.
  mutable bool broken_ = false;
  mutable int64_t doneUs_ = 0;
  mutable int64_t pcTxFreeUs_ = 0;
  mutable int64_t modemTxFreeUs_ = 0;
  mutable int64_t burstCursorUs_ = 0;
  mutable std::optional<int64_t> switchAtUs_;
  mutable int64_t deafUntilUs_ = 0;
  mutable std::deque<WireByte> toModem_;
  mutable std::deque<WireByte> toPc_;
  mutable std::deque<char> input_;
  mutable std::string piece_;
  mutable bool pieceHeard_ = true;
  mutable std::vector<Received> received_;
  mutable bool arrived_ = false;  // input or a failure since the last notification

  std::unique_ptr<Timer> watchTimer_;
  std::function<void()> onInput_;
};

}  // namespace sim

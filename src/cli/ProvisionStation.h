#pragma once

// One port of the production-line station: waits for a unit, configures it, reports it and
// waits for it to be taken away, over and over.
//
// Contract
//   Waiting: one probe at a time, each waiting for the probe and the answer on the wire at
//   its settings plus a fixed margin (ProbeWaits.h; --timeout does not stretch it), the
//   next going out as soon as it has waited. Every other probe is at the settings a new
//   unit most likely holds (--line, else those the last unit was found at, else 9600/none),
//   so a unit arriving there answers within two probes; the probes between go through the
//   other 17 settings in the window's order from --line (a full cycle of 34 probes, about
//   2.1 s with 9600/none likely). An answer counts once a second probe at the same
//   settings is answered too (it may be a late answer to the probe before, at other
//   settings). A probe's reply is looked for when its wait has passed
//   (a slow wait also at the normal one's end): one wake-up a probe. Bytes that make no
//   answer (a modem slower than the margin, heard at other settings) make each setting it
//   could be at wait a slow modem's turnaround at its next probe, so it answers then; a
//   unit that answered only there is read and written with a reply margin of at least
//   kSlowModemMarginMs. A port that fails (a unit with its own USB adapter pulled), or
//   that cannot be opened at the start (onPortUnavailable, at once), is opened again every
//   kReopenMs until its device is there (onPortJoined for the latter); the wait then goes
//   on.
//   A whole "COMISOK" line starts a unit: onUnitStarted gives its run-wide number (0 when
//   the run takes no more units: the station stops). The unit is read by a read session
//   found at the answering settings first (the "before" values), the settings of the file
//   it does not hold are written by a write session in the window's order with serial
//   last, read back unless --no-verify, and onUnitDone gets the record. A unit holding
//   every setting is "already set": nothing is written.
//   Leaving: probes at the unit's settings (and, after a serial setting was sent but the
//   unit not found at its new settings, at its old ones too) every kLeaveProbeMs. Any
//   bytes that arrive, in a probe's wait or after it, count as the unit's answer, so a
//   unit answering late is still there; it has gone when kGoneAfter probes in a row and
//   the slot after the last stay silent (about a second), or its device went away.
//   stop(): a waiting or leaving station stops at once; a unit being configured is
//   finished and recorded first. abandon(): stops at once, and returns the record of a
//   unit being configured as far as it got (the values read so far when it was being read).
//   portResult() holds status 2 for a port that has not been opened since the start.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ModemSession.h"
#include "cli/ProbeWaits.h"
#include "cli/ProvisionReport.h"
#include "platform/Timer.h"

namespace cli {

class ProvisionStation {
 public:
  static constexpr int kReopenMs = 500;
  static constexpr int kLeaveProbeMs = 250;
  static constexpr int kGoneAfter = 4;

  ProvisionStation(TimerFactory& timers, std::function<int64_t()> nowMs, int sioPort,
                   std::string portName, const Invocation& invocation, WriteFields wanted,
                   std::function<std::string()> openFailureReason);
  ~ProvisionStation();

  void start();
  void stop();
  std::optional<UnitRecord> abandon();
  bool stopped() const { return phase_ == Phase::Stopped; }
  // Status 2 and its reason when the port could not be opened at the start.
  const PortResult& portResult() const { return portResult_; }

  std::function<int()> onUnitStarted;
  std::function<void(const UnitRecord&)> onUnitDone;
  std::function<void()> onStopped;
  std::function<std::string()> timeText;
  // The port could not be opened at the start (said at once); it opened later.
  std::function<void(const PortResult&)> onPortUnavailable;
  std::function<void()> onPortJoined;

 private:
  enum class Phase { Idle, Waiting, Reopening, Reading, Writing, Leaving, Stopped };
  // Heard: bytes came but no whole detect answer (a reply cut by a line change, or at
  // another speed).
  enum class ProbeOutcome { Answered, Heard, Silent, PortFailed };

  void after(int ms, std::function<void()> then);
  void finishStation();
  bool applyLine(const LineSpec& line);
  void discardInput();
  bool sendProbe(const LineSpec& line);
  ProbeOutcome collectProbeReply();
  void portFailed();
  void reopen();

  void waitForUnit();
  LineSpec nextWaitLine();
  void waitProbe();
  // A waiting probe's first answer: when that probe went out, and whether only its slow
  // wait heard it.
  struct WaitingAnswer {
    int64_t probeSentMs;
    bool slow;
  };
  void sendWaitingProbe(const LineSpec& line, std::optional<WaitingAnswer> confirming);
  void lookForAnswer(const LineSpec& line, int waitLeftMs, bool secondLook,
                     std::optional<WaitingAnswer> confirming);
  void unitAnswered(const LineSpec& line, const WaitingAnswer& answer);
  void readDone();
  void writeDone();
  void record(int status, const WriteReport& report, const ReadValues* readBack);
  void leaveProbe();

  TimerFactory& timers_;
  std::function<int64_t()> nowMs_;
  int port_;
  std::string portName_;
  const Invocation& invocation_;
  WriteFields wanted_;
  std::function<std::string()> openFailureReason_;
  std::unique_ptr<Timer> stepTimer_;
  std::function<void()> step_;

  Phase phase_ = Phase::Idle;
  bool portOpen_ = false;
  bool stopRequested_ = false;
  std::vector<LineSpec> waitOrder_;
  std::size_t waitNext_ = 0;
  std::size_t waitSlot_ = 0;
  LineSpec likelyLine_;
  ProbeWaits probeWaits_;
  int64_t probeSentMs_ = 0;
  bool probeHeard_ = false;  // bytes without an answer in the waiting probe's wait
  std::string received_;
  PortResult portResult_;

  // The unit being configured.
  int unit_ = 0;
  int64_t unitStartedMs_ = 0;
  Invocation sessionInvocation_;
  std::unique_ptr<ModemSession> session_;
  ReadValues before_;
  WriteFields writing_;
  std::vector<LineSpec> leaveLines_;
  std::size_t leaveNext_ = 0;
  int silentProbes_ = 0;
};

}  // namespace cli

#pragma once

// One port of the production-line station: waits for a unit, configures it, reports it and
// waits for it to be taken away, over and over.
//
// Contract
//   Waiting: one probe at a time, each waiting for the probe and the answer on the wire at
//   its settings plus a fixed margin (ProbeWaits.h; the options' timeout does not stretch
//   it), the next going out as soon as it has waited. Every other probe is at the settings
//   a new unit most likely holds (the options' line, else those the last unit was found
//   at, else 9600/none), so a unit arriving there answers within two probes; the probes
//   between go through the other 17 settings in the window's order from that line (a full
//   cycle of 34 probes, about 2.1 s with 9600/none likely). An answer counts once a second
//   probe at the same settings is answered too (it may be a late answer to the probe
//   before, at other settings); at settings other than the likely ones that second probe
//   goes out once every answer a slow modem at the likely settings could still owe has
//   come and been dropped, so two late answers from there never pass for one unit's
//   answer and its confirmation elsewhere. A probe's reply is looked for when its wait has
//   passed (a slow wait also at the normal one's end): one wake-up a probe. Bytes that make no
//   answer (a modem slower than the margin, heard at other settings) make each setting it
//   could be at wait a slow modem's turnaround at its next probe, so it answers then; a
//   unit that answered only there is read and written with a reply margin of at least
//   kSlowModemMarginMs, also when it is configured again after a dropout. A port that
//   fails (a unit with its own USB adapter pulled), or that cannot be opened at the start
//   (onPortUnavailable, at once), is opened again every kReopenMs until its device is
//   there (onPortJoined for the latter); the wait then goes on.
//   A line setting the system refuses is no failed port: it is left out of the wait from then
//   on (status().refusedLines); when it refuses all 18 the station stops, portResult() saying
//   so. A unit whose settings the port refuses is failed with that reason.
//   A whole "COMISOK" line starts a unit: onUnitStarted gives its run-wide number (0 when
//   the run takes no more units: the station stops). The unit is read by a read session
//   found at the answering settings first (the "before" values), the settings of the file
//   it does not hold are written by a write session in the window's order with serial
//   last, read back unless the options say not to, and onUnitDone gets the record. A unit holding
//   every setting is "already set": nothing is written.
//   Leaving: probes at the unit's settings (and, after a serial setting was sent but the
//   unit not found at its new settings, at its old ones too) every kLeaveProbeMs. The unit
//   is there while it answers: a whole "COMISOK" line, however late after its probe and in
//   however many pieces; bytes that make no answer (noise on an empty jig) never count. It
//   has gone after kGoneAfterSilenceMs without an answer, whatever the options' margin.
//   Dropouts: a device that goes away under a unit and opens again within kSameUnitWithinMs,
//   on an adapter with the same USB serial number (or none), holds the same unit when it
//   answers at that unit's settings: a recorded unit is then still leaving, and a unit cut
//   off while it was configured is configured again and recorded once, with its first
//   "before" values and droppedOut set. Otherwise the unit cut off is recorded as far as it
//   got once that time has passed (or the run stops), and what answers is a new unit.
//   stop(): a waiting or leaving station stops at once; a unit being configured (or cut off
//   and awaited back) is finished and recorded first. abandon(): stops at once, and returns
//   the record of a unit being configured as far as it got (the values read so far when it
//   was being read).
//   onStatus gets each change of status() as a value: waiting for the device, for a unit or
//   for it to leave, configuring it (with the session's phase), the last unit's record.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line/LineOptions.h"
#include "line/ModemSession.h"
#include "line/ProbeWaits.h"
#include "line/ProvisionReport.h"
#include "platform/Timer.h"

namespace production {

enum class StationPhase {
  WaitingForDevice,  // the port cannot be opened (portResult() says why); tried again
  WaitingForUnit,
  Reading,  // configuring: the unit's "before" values (session progress in status)
  Writing,  // configuring: the differing settings and their read-back
  WaitingForLeave,
  Stopped,
};

// One port's station as a tile shows it.
struct StationStatus {
  std::string port;
  StationPhase phase = StationPhase::WaitingForUnit;
  int unit = 0;                        // the unit being configured, or last recorded
  Progress session;                    // while Reading or Writing
  std::optional<UnitRecord> lastUnit;  // the last unit recorded on this port
  std::vector<LineSpec> refusedLines;  // line settings the system refused on this port
};

class ProvisionStation {
 public:
  static constexpr int kReopenMs = 500;
  static constexpr int kLeaveProbeMs = 250;
  static constexpr int kGoneAfterSilenceMs = 1000;
  static constexpr int kSameUnitWithinMs = 3000;

  ProvisionStation(TimerFactory& timers, std::function<int64_t()> nowMs, int sioPort,
                   std::string portName, const LineOptions& options,
                   std::function<std::string()> openFailureReason);
  ~ProvisionStation();

  void start();
  void stop();
  std::optional<UnitRecord> abandon();
  bool stopped() const { return status_.phase == StationPhase::Stopped; }
  // Reason::PortUnavailable and the system's words while the port has not been opened
  // since the start; Reason::LineSettingRefused when the system refused every line setting.
  const PortResult& portResult() const { return portResult_; }
  const StationStatus& status() const { return status_; }

  std::function<int()> onUnitStarted;
  std::function<void(const UnitRecord&)> onUnitDone;
  std::function<void()> onStopped;
  std::function<std::string()> timeText;
  // The port could not be opened at the start (said at once); it opened later.
  std::function<void(const PortResult&)> onPortUnavailable;
  std::function<void()> onPortJoined;
  // The USB serial number of the port's adapter as it is now; empty when it has none.
  std::function<std::string()> adapterSerial;
  // Every change of status(): its phase, the session's progress, a refused line setting.
  std::function<void(const StationStatus&)> onStatus;

 private:
  // Heard: bytes came but no whole detect answer (a reply cut by a line change, or at
  // another speed).
  enum class ProbeOutcome { Answered, Heard, Silent, PortFailed };
  enum class Sent { Yes, LineRefused, PortFailed };

  void setPhase(StationPhase phase);
  void after(int ms, std::function<void()> then);
  void finishStation();
  void discardInput();
  // keepInput: what arrived so far stays to be looked at (a late answer, in pieces).
  Sent sendProbe(const LineSpec& line, bool keepInput = false);
  bool refused(const LineSpec& line) const;
  void lineRefused(const LineSpec& line);
  ProbeOutcome collectProbeReply();
  void portFailed();
  void reopen();

  void waitForUnit();
  std::optional<LineSpec> nextWaitLine();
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
  void confirmAnswer(const LineSpec& line, const WaitingAnswer& answer);
  void unitAnswered(const LineSpec& line, const WaitingAnswer& answer);
  void startSession(SessionOptions options, void (ProvisionStation::*done)());
  void readDone();
  void writeDone();
  void record(const PortResult& session, const ReadValues* readBack);
  void startLeaving();
  void leaveProbe();
  void unitGone();
  void deviceLeft();
  void sameUnitBack(const LineSpec& line);
  std::string adapterNow() const;
  // The unit cut off by a dropout is recorded as far as it got.
  void releaseHeld();

  TimerFactory& timers_;
  std::function<int64_t()> nowMs_;
  int port_;
  std::string portName_;
  const LineOptions& options_;
  std::function<std::string()> openFailureReason_;
  std::unique_ptr<Timer> stepTimer_;
  std::function<void()> step_;

  StationStatus status_;
  bool told_ = false;  // onStatus has had the phase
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
  int64_t unitStartedMs_ = 0;
  SessionOptions sessionOptions_;
  LineSpec foundAt_;
  std::unique_ptr<ModemSession> session_;
  ReadValues before_;
  WriteFields writing_;
  std::vector<LineSpec> leaveLines_;
  std::size_t leaveNext_ = 0;
  int64_t lastAnswerMs_ = 0;
  std::string unitAdapter_;  // the adapter's serial number when the unit first answered
  bool configuredAgain_ = false;
  std::optional<ReadValues> firstBefore_;  // as first read, for a unit configured again
  int unitTimeoutMs_ = 0;  // the unit's reply margin, kept when it is configured again

  // The device went away under the last unit: when, on which adapter, where the unit may
  // answer, and the record of a unit cut off while configured.
  struct Dropout {
    int64_t atMs = 0;
    std::string adapter;
    std::vector<LineSpec> lines;
    std::optional<UnitRecord> held;
  };
  std::optional<Dropout> dropout_;
  bool lookingForSameUnit_ = false;
};

}  // namespace production

#pragma once

// One port of the production-line station: waits for a unit, configures it, reports it and
// waits for it to be taken away, over and over.
//
// Contract
//   Waiting: one probe at a time, each in a slot of kWaitSlotMs (or its reply wait, when
//   longer). Every other slot probes the settings a new unit most likely holds (the
//   options' line, else those the last unit was found at, else 9600/none), so a unit arriving there
//   answers within two slots; the slots between go through the other 17 settings in the
//   window's order from that line (a full cycle in 34 slots, 8.5 s at the default margin). A
//   probe's reply is looked for once, when its wait has passed, so an idle port costs a
//   few wake-ups a second. A port that fails (a unit with its own USB adapter pulled), or
//   that cannot be opened at the start (onPortUnavailable, at once), is opened again every
//   kReopenMs until its device is there (onPortJoined for the latter); the wait then goes
//   on.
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
//   unit not found at its new settings, at its old ones too) every kLeaveProbeMs. Any
//   bytes that arrive, in a probe's wait or after it, count as the unit's answer, so a
//   unit answering late is still there; it has gone when kGoneAfter probes in a row and
//   the slot after the last stay silent (about a second), or its device went away.
//   stop(): a waiting or leaving station stops at once; a unit being configured is
//   finished and recorded first. abandon(): stops at once, and returns the record of a
//   unit being configured as far as it got (the values read so far when it was being read).
//   onStatus gets each change of status() as a value: waiting for the device, for a unit or
//   for it to leave, configuring it (with the session's phase), the last unit's record.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line/LineOptions.h"
#include "line/ModemSession.h"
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
  static constexpr int kWaitSlotMs = 250;
  static constexpr int kReopenMs = 500;
  static constexpr int kLeaveProbeMs = 250;
  static constexpr int kGoneAfter = 4;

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
  Sent sendProbe(const LineSpec& line, int* waitMs);
  bool refused(const LineSpec& line) const;
  void lineRefused(const LineSpec& line);
  ProbeOutcome collectProbeReply();
  void portFailed();
  void reopen();

  void waitForUnit();
  std::optional<LineSpec> nextWaitLine();
  void waitProbe();
  void unitAnswered(const LineSpec& line);
  void startSession(SessionOptions options, void (ProvisionStation::*done)());
  void readDone();
  void writeDone();
  void record(const PortResult& session, const ReadValues* readBack);
  void leaveProbe();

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
  int64_t probeSentMs_ = 0;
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
  int silentProbes_ = 0;
};

}  // namespace production

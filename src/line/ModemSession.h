#pragma once

// One port's run of a session command (detect, read, write, oas, broadcast, test), driven by
// the modem's replies.
//
// Contract
//   The session talks to the modem through the sio_* calls on its port number. It reads
//   the input when the port reports an arrival (sio_watch_input), or, where the backend
//   cannot report, on a poll of kPollMs; the reply deadlines are timers from the factory.
//   Each command waits for its reply for the bytes' time on the wire (command and longest
//   reply, 10 or 11 bits a byte) plus the options' margin; a reply counts only as a
//   whole line ending CR LF whose leading characters make it the reply awaited, so noise,
//   partial lines and echoes at a wrong speed never do.
//   Reply placement: a whole reply line is an answer only when it is of a kind the command
//   awaited can have ("COMISOK" to a probe, "OK" or "NOT" to a setting, the field's own reply
//   with a value in the protocol's lists to a read) and it arrives in that command's window:
//   after the command went out and before its deadline (a reply begun by the deadline may
//   end, its rest taking at most its bytes' time). Once an answer is taken the line rests for
//   kSettleCharacters characters' time, at least kMinSettleMs, and the input is emptied just
//   before each command. A modem may repeat an answer 20-40 ms later: once the session has
//   heard any reply no command asked for, two commands that can have the same answer (a
//   setting after a setting) are kept apart until the line has been quiet for kRepeatQuietMs
//   plus a detection reply's time on the wire (a repeat restarts that wait, up to
//   kMaxQuietRestarts times), and a confirming probe always waits so. Every other whole
//   reply (a repeat, another talker's, one of another kind, one waiting in the input) is
//   neither taken nor silently dropped: result().strays records it with the setting
//   answered last before it. A write without read-back that recorded one ends with
//   Reason::StrayReplies; with a read-back, the read-back decides. During a read, a read
//   reply outside its own wait (a modem slower than the margin) may still fill its field
//   while that is empty, as the reply says which field it is; it never changes or erases a
//   value, and in a write's read-back only replies after the field's query count. A read
//   reply whose value is outside the protocol fills nothing and is no answer. start() opens the
//   port (Reason::PortUnavailable with openFailureReason's words when it cannot), finds the modem
//   (the options' line first, then the window's order onward; Reason::NoModem when nothing
//   answers), runs the command and closes the port. A detection reply to any but the first probe
//   may be a late answer to the probe before, which left at other settings: the modem is taken as
//   found only when it answers a probe again, at the settings of that probe or else of the one
//   before, each confirming probe waiting twice as long; a detection reply that arrives after a
//   probe's wait, before the next probe, is confirmed at that probe's settings. After its "OK" to
//   new serial settings the modem is looked for there for kNewSerialWindowMs. finished() turns true
//   once, then onFinished runs; result() holds the port's reason, status and findings. A port that
//   fails under the session (unplugged) ends it at once; a line setting the system refuses
//   (kSioLineRefused) ends it with Reason::LineSettingRefused, except in the search, which leaves
//   that probe out (Reason::NoModemLinesRefused when nothing answers elsewhere). A write reports
//   each setting as acknowledged, refused, sent without an answer, or not sent, and what its
//   read-back found. progress() tells the phase as a value; onProgress runs at each change. The
//   commands sent are the window's, composed by the protocol functions.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line/SessionOptions.h"
#include "line/SessionOutcome.h"
#include "platform/Timer.h"
#include "protocol/Replies.h"

namespace production {

// The settings a write sends, in order (channel, power, air rate, serial).
std::vector<Field> writeOrder(const WriteFields& fields);
// Those settings with their values, each not sent yet.
SettingStates plannedSettings(const WriteFields& fields);

// Milliseconds that bytes take on the wire at a line's speed and parity, rounded up.
int wireTimeMs(int bytes, const LineSpec& line);

class ModemSession {
 public:
  static constexpr int kPollMs = 2;
  static constexpr int kSettleCharacters = 3;
  static constexpr int kMinSettleMs = 10;
  // A modem may send an answer twice, 20-40 ms apart: between two commands with the same
  // kinds of answer the line must have been quiet this long, plus a reply's time on the wire.
  static constexpr int kRepeatQuietMs = 50;
  static constexpr int kMaxQuietRestarts = 3;
  // How long a modem may stay deaf after its "OK" to new serial settings (it reconfigures
  // its own port).
  static constexpr int kNewSerialWindowMs = 1500;

  ModemSession(TimerFactory& timers, int sioPort, std::string portName, SessionOptions options,
               std::function<std::string()> openFailureReason);
  ~ModemSession();

  void start();
  // Ends the session at once with Reason::Interrupted, the settings as far as they got.
  void interrupt();
  bool finished() const { return finished_; }
  const PortResult& result() const { return result_; }
  const Progress& progress() const { return progress_; }

  std::function<void()> onFinished;
  std::function<void()> onProgress;

 private:
  using ReplyHandler = std::function<void(std::optional<protocol::Reply>)>;

  void setProgress(Progress progress);
  void finish(Reason reason);
  // Finishes once the last command's bytes have left the wire (nothing answers it).
  void finishAfterSending(const std::string& command);
  void lost();
  void lineRefused(const LineSpec& line);
  enum class LineSet { Yes, Refused, PortLost };
  LineSet setLine(const LineSpec& line);
  // Sets the port to line; on a refusal or a lost port the session is finished.
  bool applyLine(const LineSpec& line);
  void discardInput();
  bool send(const std::string& command);
  // Once the line has settled after the last answer: empties the input, sends the command,
  // runs sent, and waits for one of the awaited replies (then gets nullopt at the deadline).
  // extraWaitMs lengthens the reply's wait (a confirming probe gives a late modem longer).
  void ask(const std::string& command, std::vector<protocol::ReplyKind> awaited, int replyBytes,
           ReplyHandler then, std::function<void()> sent = nullptr, int extraWaitMs = 0);
  void awaitReply(const std::string& command, std::vector<protocol::ReplyKind> awaited,
                  int replyBytes, ReplyHandler then, int extraWaitMs);
  int replyWaitMs(const std::string& command, int replyBytes) const;
  int settleMs() const;
  int quietMs() const;
  // Turns the settle after the last answer into a wait for the line to be quiet, then runs then.
  void afterQuiet(std::function<void()> then);
  void lineSettled();
  void poll();
  // Reads what the port holds into received_; false when the port failed (the session ends).
  bool readInput();
  // Places each whole line of received_: the answer awaited (when mayAnswer; true once taken),
  // else a late read filling its empty field, else a stray.
  bool placeLines(bool mayAnswer);
  void stray(const protocol::Reply& reply, const std::string& line);
  void deadlinePassed();

  void findModem(std::function<void()> found);
  void probe(std::vector<LineSpec> order, std::size_t next, std::function<void()> found,
             std::function<void()> none);
  void confirm(std::vector<LineSpec> candidates, std::size_t next, std::function<void()> found,
               std::function<void()> otherwise);
  void runCommand();

  void readFields(std::vector<Field> fields, std::size_t next, Phase phase, ReadValues* into,
                  std::function<void()> done);
  void runRead();
  void writeStep(std::size_t next);
  void confirmNewSerial();
  void finishUnverifiedWrite();
  void verify();
  void runStep(const std::string& command, CommandStep step, std::function<void()> then);
  void runBroadcast();
  void broadcastTick();
  void setLocalChannel();
  void runTest();
  void trimStep(std::size_t next);

  int port_;
  SessionOptions options_;
  std::function<std::string()> openFailureReason_;
  std::unique_ptr<Timer> pollTimer_;
  std::unique_ptr<Timer> deadlineTimer_;
  std::unique_ptr<Timer> paceTimer_;
  std::unique_ptr<Timer> drainTimer_;
  std::unique_ptr<Timer> settleTimer_;
  std::unique_ptr<Timer> windowTimer_;
  std::function<void()> settled_;  // the next step, held while the line settles
  bool quietWait_ = false;         // the settle lasts until the line is quiet
  int quietRestarts_ = 0;
  std::vector<protocol::ReplyKind> lastAnswerKinds_;  // what the last answered command awaited
  std::optional<Field> lastSettingAnswered_;
  bool newSerialWindowOver_ = false;

  LineSpec line_;
  bool portOpen_ = false;
  bool watched_ = false;  // the backend reports arrivals; else the poll timer looks
  bool finished_ = false;
  std::string received_;
  std::vector<protocol::ReplyKind> awaited_;
  ReplyHandler handler_;
  int awaitedReplyBytes_ = 0;
  bool replyOverrun_ = false;  // the deadline was moved once for a reply being received
  // Takes the read replies that arrive while another is awaited (a late answer still holds
  // the modem's value) into empty fields of the kinds in lateKinds_; none outside reads.
  ReadValues* lateReadsInto_ = nullptr;
  std::vector<protocol::ReplyKind> lateKinds_;
  std::vector<Field> writeOrder_;
  PortResult result_;
  Progress progress_;
};

}  // namespace production

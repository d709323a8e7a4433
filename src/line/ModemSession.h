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
//   A reply is only taken if it arrived after its command was sent and after the line
//   settled from the answer before: once an answer is taken the session lets the line rest
//   for kSettleCharacters characters' time at its speed, at least kMinSettleMs (10 ms at
//   2400 Bd and faster, 25 ms at 1200 none), and discards whatever arrived meanwhile (a
//   repeated "OK", a stray "NOT" or value line); the input queue is emptied again just
//   before each command is sent. So each answer but the last costs one such interval. During a
//   read, a read reply that comes outside its own wait (a modem slower than the margin) may still
//   fill its field while that is empty, as the reply says which field it is; it never changes or
//   erases a value, and in a write's read-back only replies after the field's query count. A read
//   reply whose value is outside the protocol fills nothing and is no answer. start() opens the
//   port (Reason::PortUnavailable with openFailureReason's words when it cannot), finds the modem
//   (the options' line first, then the window's order onward; Reason::NoModem when nothing
//   answers), runs the command and closes the port. A detection reply to any but the first probe
//   may be a late answer to the probe before, which left at other settings: the modem is taken as
//   found only when it answers a probe again, at the settings of that probe or else of the one
//   before. finished() turns true once, then onFinished runs; result() holds the port's reason,
//   status and findings. A port that fails under the session (unplugged) ends it at once; a line
//   setting the system refuses (kSioLineRefused) ends it with Reason::LineSettingRefused, except in
//   the search, which leaves that probe out (Reason::NoModemLinesRefused when nothing answers
//   elsewhere). A write reports each setting as acknowledged, refused, sent without an answer, or
//   not sent, and what its read-back found. progress() tells the phase as a value; onProgress runs
//   at each change. The commands sent are the window's, composed by the protocol functions.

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
  void ask(const std::string& command, std::vector<protocol::ReplyKind> awaited, int replyBytes,
           ReplyHandler then, std::function<void()> sent = nullptr);
  void awaitReply(const std::string& command, std::vector<protocol::ReplyKind> awaited,
                  int replyBytes, ReplyHandler then);
  int settleMs() const;
  void lineSettled();
  void poll();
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
  void confirmNewSerial(int attemptsLeft);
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
  std::function<void()> settled_;  // the next step, held while the line settles

  LineSpec line_;
  bool portOpen_ = false;
  bool watched_ = false;  // the backend reports arrivals; else the poll timer looks
  bool finished_ = false;
  std::string received_;
  std::vector<protocol::ReplyKind> awaited_;
  ReplyHandler handler_;
  // Takes the read replies that arrive while another is awaited (a late answer still holds
  // the modem's value) into empty fields of the kinds in lateKinds_; none outside reads.
  ReadValues* lateReadsInto_ = nullptr;
  std::vector<protocol::ReplyKind> lateKinds_;
  std::vector<Field> writeOrder_;
  PortResult result_;
  Progress progress_;
};

}  // namespace production

#pragma once

// One port's run of a dravlin-cli command, driven by the modem's replies.
//
// Contract
//   The session talks to the modem through the sio_* calls on its port number. It reads
//   the input when the port reports an arrival (sio_watch_input), or, where the backend
//   cannot report, on a poll of kPollMs; the reply deadlines are timers from the factory.
//   Each command waits for its reply for the bytes' time on the wire (command and longest
//   reply, 10 or 11 bits a byte) plus the invocation's margin; a reply counts only as a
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
//   port (status 2 with the reason from openFailureReason when it cannot), finds the modem (the
//   --line probe first, then the window's order onward; 3 when nothing answers), runs the command
//   and closes the port. A detection reply to any but the first probe may be a late answer to the
//   probe before, which left at other settings: the modem is taken as found only when it answers a
//   probe again, at the settings of that probe or else of the one before. finished() turns true
//   once, then onFinished runs; result() holds the port's status and findings. A port
//   that fails under the session (unplugged) ends it with status 6 at once; a line setting
//   the port refuses ends it as well (status 2 before the modem is found, 6 after), saying so. A
//   write reports each setting as acknowledged, sent but not acknowledged, or not sent. The
//   commands sent are the window's, composed by the protocol functions.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/SettingStates.h"
#include "platform/Timer.h"
#include "protocol/Replies.h"

namespace cli {

enum ExitStatus {
  kDone = 0,
  kBadUsage = 1,
  kPortUnavailable = 2,
  kNoModem = 3,
  kRefused = 4,
  kVerifyMismatch = 5,
  kStoppedAnswering = 6,
  kLogNotWritten = 7,  // provision only: a unit's row could not be written to the log
};

struct ReadValues {
  std::optional<int> channel;
  std::optional<std::string> frequency;  // "488.63MHz", as the modem sent it
  std::optional<int> powerItem;          // 0 high, 1 middle, 2 low
  std::optional<std::string> airRate;
  std::optional<LineSpec> serial;
};

struct PortResult {
  std::string port;  // as the user named it
  int status = kDone;
  std::string message;  // what went wrong, or a note on success
  std::optional<LineSpec> foundAt;
  ReadValues values;       // read, or the read-back of a write
  SettingStates settings;  // a write's settings in sending order, and where each stands
};

// The settings a write sends, by name ("channel", "power", "air rate", "serial"), in order.
std::vector<std::string> writeOrder(const WriteFields& fields);
// Those settings with their labels, each not sent yet.
SettingStates plannedSettings(const WriteFields& fields);

// Milliseconds that bytes take on the wire at a line's speed and parity, rounded up.
int wireTimeMs(int bytes, const LineSpec& line);

class ModemSession {
 public:
  static constexpr int kPollMs = 2;
  static constexpr int kSettleCharacters = 3;
  static constexpr int kMinSettleMs = 10;

  ModemSession(TimerFactory& timers, int sioPort, std::string portName,
               const Invocation& invocation, WriteFields fields,
               std::function<std::string()> openFailureReason);
  ~ModemSession();

  void start();
  bool finished() const { return finished_; }
  const PortResult& result() const { return result_; }
  // What the session is doing now, for a progress line: "probing 19200E (3/18)".
  const std::string& progress() const { return progress_; }

  std::function<void()> onFinished;
  std::function<void()> onProgress;

 private:
  using ReplyHandler = std::function<void(std::optional<protocol::Reply>)>;

  void setProgress(std::string text);
  void finish(int status, std::string message);
  // Finishes once the last command's bytes have left the wire (nothing answers it).
  void finishAfterSending(const std::string& command, int status, std::string message);
  void lost();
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

  void readFields(std::vector<std::string> names, std::size_t next, ReadValues* into,
                  std::function<void()> done);
  void runRead();
  void planWrite();
  void runWrite();
  void writeStep(std::size_t next);
  void confirmNewSerial(int attemptsLeft);
  void verify();
  void runSetting(const std::string& command, const std::string& what, std::string success,
                  std::function<void()> then);
  void runBroadcast();
  void broadcastTick();
  void setLocalChannel(const std::string& value, const std::string& done);
  void runTest();
  void trimStep(std::size_t next);

  int port_;
  const Invocation& invocation_;
  WriteFields fields_;
  std::function<std::string()> openFailureReason_;
  std::unique_ptr<Timer> pollTimer_;
  std::unique_ptr<Timer> deadlineTimer_;
  std::unique_ptr<Timer> paceTimer_;
  std::unique_ptr<Timer> drainTimer_;
  std::unique_ptr<Timer> settleTimer_;
  std::function<void()> settled_;  // the next step, held while the line settles

  LineSpec line_;
  std::optional<LineSpec> refusedLine_;  // a line setting the port refused, which ends the run
  bool portOpen_ = false;
  bool watched_ = false;  // the backend reports arrivals; else the poll timer looks
  bool finished_ = false;
  bool modemFound_ = false;
  std::string received_;
  std::vector<protocol::ReplyKind> awaited_;
  ReplyHandler handler_;
  // Takes the read replies that arrive while another is awaited (a late answer still holds
  // the modem's value) into empty fields of the kinds in lateKinds_; none outside reads.
  ReadValues* lateReadsInto_ = nullptr;
  std::vector<protocol::ReplyKind> lateKinds_;
  std::vector<std::string> writeOrder_;
  int broadcastsSent_ = 0;
  PortResult result_;
  std::string progress_;
};

}  // namespace cli

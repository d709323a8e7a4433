/*
 * Runs a session for each target that has a port, side by side, and turns the results into output
 * lines and one exit status. The constructor creates the sessions, start() sets them going, and
 * their callbacks meet in sessionFinished(), which reports the end once. sessions_ and targets_
 * share their index, with a null session for a target that was not resolved. results() makes up a
 * failed result for such a target, so the printing functions get one entry per target, in the
 * given order.
 */
#include "cli/CliRunner.h"

#include <QJsonValue>
#include <algorithm>
#include <initializer_list>
#include <ostream>

#include "cli/WriteFile.h"
#include "line/SessionTexts.h"
#include "protocol/Fields.h"
#include "settings/SettingsFile.h"

namespace cli {

using production::kDone;
using production::lineText;
using production::ReadValues;
using production::Reason;
using production::SessionCommand;
using production::SettingState;

CliRunner::CliRunner(TimerFactory& timers, production::SessionOptions options,
                     std::vector<PortTarget> targets)
    : options_(std::move(options)), targets_(std::move(targets)) {
  for (const PortTarget& target : targets_) {
    // The null entry keeps later indexes in step with targets_; without it, results() would pair
    // sessions with the wrong targets.
    if (target.sioPort == 0) {
      sessions_.push_back(nullptr);
      continue;
    }
    auto session = std::make_unique<production::ModemSession>(timers, target.sioPort, target.name,
                                                              options_, target.openFailureReason);
    // The callbacks capture this, so the runner must stay in place while its sessions can still
    // call back.
    session->onFinished = [this] { sessionFinished(); };
    session->onProgress = [this] {
      if (onProgress) onProgress();
    };
    sessions_.push_back(std::move(session));
  }
}

CliRunner::~CliRunner() = default;

void CliRunner::start() {
  for (auto& session : sessions_) {
    if (session) session->start();
  }
  // Needed when no target has a session, since no callback would then report the end. onFinished
  // may thus be called from inside start() and has to be set before it.
  sessionFinished();
}

void CliRunner::interrupt() {
  for (auto& session : sessions_) {
    if (session && !session->finished()) session->interrupt();
  }
}

bool CliRunner::finished() const {
  // A null session counts as finished, so one unresolved port does not hold up the end of the run.
  return std::all_of(sessions_.begin(), sessions_.end(),
                     [](const auto& session) { return !session || session->finished(); });
}

void CliRunner::sessionFinished() {
  if (onProgress) onProgress();
  if (reported_ || !finished()) return;
  // Set before the call, so a further sessionFinished() during onFinished cannot report the end
  // again.
  reported_ = true;
  if (onFinished) onFinished();
}

std::vector<PortResult> CliRunner::results() const {
  std::vector<PortResult> out;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (sessions_[i]) {
      out.push_back(sessions_[i]->result());
    } else {
      PortResult unresolved;
      unresolved.port = targets_[i].name;
      unresolved.command = options_.command;
      unresolved.reason = Reason::PortNameUnresolved;
      unresolved.status = production::exitStatusFor(unresolved.reason);
      unresolved.detail = targets_[i].unresolved;
      if (options_.command == SessionCommand::Write)
        unresolved.settings = production::plannedSettings(options_.write);
      // Comes last because the message is made from the result as filled in so far.
      unresolved.message = production::sessionMessage(options_, unresolved);
      out.push_back(unresolved);
    }
  }
  return out;
}

// Targets without a session are not counted. With three sessions, one ended with status 0, one
// with 3 and one not finished, the line is "3 ports: 1 done, 1 failed, 1 running".
std::string CliRunner::progressLine() const {
  std::vector<const production::ModemSession*> live;
  for (const auto& session : sessions_) {
    if (session) live.push_back(session.get());
  }
  if (live.size() == 1) {
    return live[0]->result().port + ": " + production::progressText(live[0]->progress());
  }
  int done = 0, failed = 0;
  for (const production::ModemSession* session : live) {
    if (session->finished()) (session->result().status == kDone ? done : failed)++;
  }
  const int total = static_cast<int>(live.size());
  return std::to_string(total) + " ports: " + std::to_string(done) + " done, " +
         std::to_string(failed) + " failed, " + std::to_string(total - done - failed) + " running";
}

// Statuses 0, 3 and 2 give 3; an empty list gives kDone.
int combinedStatus(const std::vector<PortResult>& results) {
  int status = kDone;
  for (const PortResult& result : results) status = std::max(status, result.status);
  return status;
}

namespace {

const char* parityWord(char letter) {
  return letter == 'O' ? "odd" : letter == 'E' ? "even" : "no";
}

// The JSON keys of the settings in one of the states (plain identifiers, nothing to
// escape), with a space after each comma as in the rest of the output.
std::string fieldList(const production::SettingStates& settings,
                      std::initializer_list<SettingState> states) {
  std::string out = "[";
  for (const auto& setting : settings.settings()) {
    if (std::find(states.begin(), states.end(), setting.state) == states.end()) continue;
    // A size above 1 means that something follows the opening bracket, so a comma goes first. No
    // match at all gives "[]".
    out +=
        (out.size() > 1 ? ", \"" : "\"") + std::string(production::fieldKey(setting.field)) + "\"";
  }
  return out + "]";
}

std::string shown(const std::optional<std::string>& value) {
  return value ? *value : "?";
}

}  // namespace

// A successful detect must carry foundAt, and a successful read its channel, power, air rate and
// serial, because they are dereferenced unchecked. Only the frequency may be missing; it then
// shows as "?".
std::string resultText(const PortResult& result) {
  if (result.status != kDone) return {};
  const std::string head = result.port + ": ";
  const ReadValues& v = result.values;
  switch (result.command) {
    case SessionCommand::Detect:
      return head + "modem at " + std::to_string(result.foundAt->speed) + " Bd, " +
             parityWord(result.foundAt->parity) + " parity (" + lineText(*result.foundAt) + ")";
    case SessionCommand::Read:
      return head + "channel " + std::to_string(*v.channel) + " (" + shown(v.frequency) +
             "), power " + production::powerName(*v.powerItem) + ", air rate " + *v.airRate +
             ", serial " + lineText(*v.serial);
    default:
      return head + result.message;
  }
}

std::string resultJson(const PortResult& result) {
  std::string out = "{" + settings::jsonMember("port", QString::fromStdString(result.port));
  if (result.command == SessionCommand::Write) {
    const production::SettingStates& settings = result.settings;
    out += ", \"acknowledged\": " + fieldList(settings, {SettingState::Acknowledged});
    // A refused setting was sent but not acknowledged, so it is listed here too.
    out += ", \"unacknowledged\": " +
           fieldList(settings, {SettingState::Unacknowledged, SettingState::Refused});
    out += ", \"not_sent\": " + fieldList(settings, {SettingState::NotSent});
  } else if (result.command == SessionCommand::Detect) {
    // The line the modem was found at, as a settings file holds a serial setting.
    settings::Settings found;
    if (result.foundAt)
      found.serial = settings::SerialSettings{result.foundAt->speed, result.foundAt->parity};
    out += ", " + settings::fieldMembers(found, protocol::Field::Serial);
  } else {
    // Meant for read: parseArguments refuses --json with oas, broadcast and test.
    out += ", " + settings::settingsMembers(settingsOf(result.values), result.values.frequency);
  }
  out += ", " + settings::jsonMember("status", result.status);
  if (result.status != kDone)
    out += ", " + settings::jsonMember("error", QString::fromStdString(result.message));
  return out + "}";
}

std::string failureText(const PortResult& result) {
  return result.port + ": " + result.message + " (status " + std::to_string(result.status) + ")";
}

// With json, a failed port appears on both streams, so out still has one object per port. Without
// json it appears on err only.
void printResults(const std::vector<PortResult>& results, bool json, std::ostream& out,
                  std::ostream& err) {
  for (const PortResult& result : results) {
    if (json) {
      out << resultJson(result) << "\n";
    } else if (result.status == kDone) {
      out << resultText(result) << "\n";
    }
    if (result.status != kDone) err << "dravlin-cli: " << failureText(result) << "\n";
  }
}

}  // namespace cli

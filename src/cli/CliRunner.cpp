#include "cli/CliRunner.h"

#include <QJsonValue>
#include <algorithm>

#include "cli/JsonLine.h"

namespace cli {

CliRunner::CliRunner(TimerFactory& timers, Invocation invocation, WriteFields fields,
                     std::vector<PortTarget> targets)
    : invocation_(std::move(invocation)), targets_(std::move(targets)) {
  for (const PortTarget& target : targets_) {
    if (target.sioPort == 0) {
      sessions_.push_back(nullptr);
      continue;
    }
    auto session = std::make_unique<ModemSession>(timers, target.sioPort, target.name, invocation_,
                                                  fields, target.openFailureReason);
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
  sessionFinished();
}

bool CliRunner::finished() const {
  return std::all_of(sessions_.begin(), sessions_.end(),
                     [](const auto& session) { return !session || session->finished(); });
}

void CliRunner::sessionFinished() {
  if (onProgress) onProgress();
  if (reported_ || !finished()) return;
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
      unresolved.status = kPortUnavailable;
      unresolved.message = targets_[i].unresolved;
      out.push_back(unresolved);
    }
  }
  return out;
}

std::string CliRunner::progressLine() const {
  std::vector<const ModemSession*> live;
  for (const auto& session : sessions_) {
    if (session) live.push_back(session.get());
  }
  if (live.size() == 1) return live[0]->result().port + ": " + live[0]->progress();
  int done = 0, failed = 0;
  for (const ModemSession* session : live) {
    if (session->finished()) (session->result().status == kDone ? done : failed)++;
  }
  const int total = static_cast<int>(live.size());
  return std::to_string(total) + " ports: " + std::to_string(done) + " done, " +
         std::to_string(failed) + " failed, " + std::to_string(total - done - failed) + " running";
}

int combinedStatus(const std::vector<PortResult>& results) {
  int status = kDone;
  for (const PortResult& result : results) status = std::max(status, result.status);
  return status;
}

namespace {

std::string lineText(const LineSpec& line) {
  return std::to_string(line.speed) + line.parity;
}

const char* parityWord(char letter) {
  return letter == 'O' ? "odd" : letter == 'E' ? "even" : "no";
}

QJsonValue orNull(const std::optional<int>& value) {
  return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue orNull(const std::optional<std::string>& value) {
  return value ? QJsonValue(QString::fromStdString(*value)) : QJsonValue();
}

std::string shown(const std::optional<std::string>& value) {
  return value ? *value : "?";
}

}  // namespace

std::string resultText(Command command, const PortResult& result) {
  if (result.status != kDone) return {};
  const std::string head = result.port + ": ";
  const ReadValues& v = result.values;
  switch (command) {
    case Command::Detect:
      return head + "modem at " + std::to_string(result.foundAt->speed) + " Bd, " +
             parityWord(result.foundAt->parity) + " parity (" + lineText(*result.foundAt) + ")";
    case Command::Read:
      return head + "channel " + std::to_string(*v.channel) + " (" + shown(v.frequency) +
             "), power " + powerName(*v.powerItem) + ", air rate " + *v.airRate + ", serial " +
             lineText(*v.serial);
    default:
      return head + result.message;
  }
}

std::string resultJson(Command command, const PortResult& result) {
  JsonFields fields{{"port", QString::fromStdString(result.port)}};
  if (command == Command::Detect) {
    fields.push_back(
        {"serial_speed", result.foundAt ? QJsonValue(result.foundAt->speed) : QJsonValue()});
    fields.push_back({"parity", result.foundAt ? QJsonValue(QString(QChar(result.foundAt->parity)))
                                               : QJsonValue()});
  } else {
    const ReadValues& v = result.values;
    fields.push_back({"channel", orNull(v.channel)});
    fields.push_back({"frequency", orNull(v.frequency)});
    fields.push_back({"power", v.powerItem
                                   ? QJsonValue(QString::fromStdString(powerName(*v.powerItem)))
                                   : QJsonValue()});
    fields.push_back({"air_rate", orNull(v.airRate)});
    fields.push_back({"serial_speed", v.serial ? QJsonValue(v.serial->speed) : QJsonValue()});
    fields.push_back(
        {"parity", v.serial ? QJsonValue(QString(QChar(v.serial->parity))) : QJsonValue()});
  }
  fields.push_back({"status", result.status});
  if (result.status != kDone) fields.push_back({"error", QString::fromStdString(result.message)});
  return jsonLine(fields);
}

std::string failureText(const PortResult& result) {
  return result.port + ": " + result.message + " (status " + std::to_string(result.status) + ")";
}

}  // namespace cli

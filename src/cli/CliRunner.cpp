#include "cli/CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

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

// One value as compact JSON, with a space after each comma of a list.
std::string jsonText(const QJsonValue& value) {
  if (value.isArray()) {
    std::string out = "[";
    for (const QJsonValue& item : value.toArray())
      out += (out.size() > 1 ? ", " : "") + jsonText(item);
    return out + "]";
  }
  const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2).toStdString();
}

QJsonArray fieldList(const std::vector<std::string>& fields) {
  QJsonArray list;
  for (const std::string& field : fields) list.append(QString::fromStdString(field));
  return list;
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
  QJsonObject object;
  object.insert("port", QString::fromStdString(result.port));
  if (command == Command::Write) {
    const SettingStates& settings = result.settings;
    object.insert("acknowledged", fieldList(settings.fields(SettingState::Acknowledged)));
    object.insert("unacknowledged", fieldList(settings.fields(SettingState::Unacknowledged)));
    object.insert("not_sent", fieldList(settings.fields(SettingState::NotSent)));
  } else if (command == Command::Detect) {
    object.insert("serial_speed",
                  result.foundAt ? QJsonValue(result.foundAt->speed) : QJsonValue());
    object.insert("parity", result.foundAt ? QJsonValue(QString(QChar(result.foundAt->parity)))
                                           : QJsonValue());
  } else {
    const ReadValues& v = result.values;
    object.insert("channel", orNull(v.channel));
    object.insert("frequency", orNull(v.frequency));
    object.insert("power", v.powerItem ? QJsonValue(QString::fromStdString(powerName(*v.powerItem)))
                                       : QJsonValue());
    object.insert("air_rate", orNull(v.airRate));
    object.insert("serial_speed", v.serial ? QJsonValue(v.serial->speed) : QJsonValue());
    object.insert("parity", v.serial ? QJsonValue(QString(QChar(v.serial->parity))) : QJsonValue());
  }
  object.insert("status", result.status);
  if (result.status != kDone) object.insert("error", QString::fromStdString(result.message));
  // QJsonObject sorts its keys; the documented order is kept by writing them in turn.
  std::string out = "{";
  const char* order[] = {"port",           "channel",      "frequency", "power",
                         "air_rate",       "serial_speed", "parity",    "acknowledged",
                         "unacknowledged", "not_sent",     "status",    "error"};
  for (const char* key : order) {
    if (!object.contains(key)) continue;
    out += (out.size() > 1 ? ", " : "") + jsonText(QString::fromLatin1(key)) + ": " +
           jsonText(object.value(key));
  }
  return out + "}";
}

std::string failureText(const PortResult& result) {
  return result.port + ": " + result.message + " (status " + std::to_string(result.status) + ")";
}

}  // namespace cli

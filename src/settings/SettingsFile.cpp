#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include "protocol/Commands.h"

namespace settings {

namespace {

const char* const kPowerNames[] = {"high", "middle", "low"};

// A value as compact JSON; a document holds only objects and arrays, so it goes in a wrapper.
std::string compactJson(const QJsonValue& value) {
  const QByteArray json = QJsonDocument(QJsonObject{{"v", value}}).toJson(QJsonDocument::Compact);
  return json.mid(5, json.size() - 6).toStdString();
}

// A value as faults name it: a string as it stands between quotes, anything else as JSON.
std::string jsonText(const QJsonValue& value) {
  if (value.isString()) return "\"" + value.toString().toStdString() + "\"";
  return compactJson(value);
}

bool isWholeNumber(const QJsonValue& value) {
  return value.isDouble() && value.toDouble() == static_cast<double>(value.toInt());
}

std::optional<int> powerItemNamed(const QString& name) {
  for (int item = 0; item < 3; ++item) {
    if (name == QLatin1String(kPowerNames[item])) return item;
  }
  return std::nullopt;
}

ReadResult refused(FaultKind kind, std::string key = {}, std::string value = {},
                   std::string detail = {}) {
  ReadResult result;
  result.fault = Fault{kind, std::move(key), std::move(value), std::move(detail)};
  return result;
}

}  // namespace

ReadResult readSettings(const QByteArray& text) {
  const qsizetype nul = text.indexOf('\0');
  if (nul >= 0) return refused(FaultKind::NulByte, {}, {}, std::to_string(nul));
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return refused(
        FaultKind::NotJson, {}, {},
        parseError.errorString().toStdString() + " at offset " + std::to_string(parseError.offset));
  }
  if (!document.isObject()) return refused(FaultKind::NotAnObject);

  const QJsonObject object = document.object();
  Settings out;
  std::optional<int> speed;
  std::optional<char> parity;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString key = it.key();
    const QJsonValue value = it.value();
    const auto bad = [&] {
      return refused(FaultKind::BadValue, key.toStdString(), jsonText(value));
    };
    if (key == "port" || key == "frequency" || key == "status" || key == "error") continue;
    if (key != "channel" && key != "power" && key != "air_rate" && key != "serial_speed" &&
        key != "parity") {
      return refused(FaultKind::UnknownKey, key.toStdString(), jsonText(value));
    }
    if (value.isNull()) continue;
    if (key == "channel") {
      if (!isWholeNumber(value) || value.toInt() < 1 || value.toInt() > 16) return bad();
      out.channel = value.toInt();
    } else if (key == "power") {
      out.powerItem = powerItemNamed(value.toString());
      if (!value.isString() || !out.powerItem) return bad();
    } else if (key == "air_rate") {
      const std::string rate = value.toString().toStdString();
      if (!value.isString() || !protocol::isAirRateText(rate)) return bad();
      out.airRate = rate;
    } else if (key == "serial_speed") {
      if (!isWholeNumber(value) || !protocol::isSerialSpeedText(std::to_string(value.toInt())))
        return bad();
      speed = value.toInt();
    } else {
      const QString letter = value.toString();
      if (!value.isString() || (letter != "N" && letter != "O" && letter != "E")) return bad();
      parity = letter.toLatin1().at(0);
    }
  }
  if (speed.has_value() != parity.has_value())
    return refused(FaultKind::HalfSerialPair, speed ? "serial_speed" : "parity");
  if (speed) out.serial = SerialSettings{*speed, *parity};
  if (out.empty()) return refused(FaultKind::NothingSet);
  ReadResult result;
  result.settings = out;
  return result;
}

ReadResult readSettingsFile(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return refused(FaultKind::NotRegularFile);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return refused(info.exists() ? FaultKind::Unreadable : FaultKind::Missing, {}, {},
                   file.errorString().toStdString());
  }
  if (file.size() > kMaxFileBytes) return refused(FaultKind::TooLarge);
  // A file that grows after the size was taken is still read no further than the limit.
  const QByteArray text = file.read(kMaxFileBytes + 1);
  if (text.size() > kMaxFileBytes) return refused(FaultKind::TooLarge);
  if (file.error() != QFileDevice::NoError)
    return refused(FaultKind::Unreadable, {}, {}, file.errorString().toStdString());
  return readSettings(text);
}

std::string settingsMembers(const Settings& settings, const std::optional<std::string>& frequency) {
  const auto orNull = [](const std::optional<std::string>& text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue();
  };
  const bool knownPower = settings.powerItem && *settings.powerItem >= 0 && *settings.powerItem < 3;
  const std::string members[] = {
      jsonMember("channel", settings.channel ? QJsonValue(*settings.channel) : QJsonValue()),
      jsonMember("frequency", orNull(frequency)),
      jsonMember("power", knownPower ? QJsonValue(QLatin1String(kPowerNames[*settings.powerItem]))
                                     : QJsonValue()),
      jsonMember("air_rate", orNull(settings.airRate)),
      jsonMember("serial_speed",
                 settings.serial ? QJsonValue(settings.serial->speed) : QJsonValue()),
      jsonMember("parity", settings.serial ? QJsonValue(QString(QChar(settings.serial->parity)))
                                           : QJsonValue()),
  };
  std::string out;
  for (const std::string& one : members) out += (out.empty() ? "" : ", ") + one;
  return out;
}

std::string jsonMember(const char* key, const QJsonValue& value) {
  return compactJson(QJsonValue(QLatin1String(key))) + ": " + compactJson(value);
}

std::string writeSettings(const Settings& settings, const std::optional<std::string>& frequency) {
  return "{" + settingsMembers(settings, frequency) + "}\n";
}

}  // namespace settings

#include "cli/WriteFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include "protocol/Commands.h"

namespace cli {

namespace {

std::string shown(const QJsonValue& value) {
  if (value.isString()) return "\"" + value.toString().toStdString() + "\"";
  QJsonObject wrapper{{"v", value}};
  const QByteArray json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
  return json.mid(5, json.size() - 6).toStdString();
}

bool isWholeNumber(const QJsonValue& value) {
  return value.isDouble() && value.toDouble() == static_cast<double>(value.toInt());
}

}  // namespace

bool parseWriteFile(const std::string& text, WriteFields* fields, std::string* error) {
  QJsonParseError parseError;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    *error = "not JSON: " + parseError.errorString().toStdString() + " at offset " +
             std::to_string(parseError.offset);
    return false;
  }
  if (!document.isObject()) {
    *error = "expected one JSON object, as `read --json` prints";
    return false;
  }
  const QJsonObject object = document.object();
  WriteFields out;
  std::optional<int> speed;
  std::optional<char> parity;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string key = it.key().toStdString();
    const QJsonValue value = it.value();
    const auto refuse = [&](const std::string& expected) {
      *error = "key \"" + key + "\": value " + shown(value) + " is not " + expected;
      return false;
    };
    if (key == "port" || key == "frequency" || key == "status" || key == "error") continue;
    const bool known = key == "channel" || key == "power" || key == "air_rate" ||
                       key == "serial_speed" || key == "parity";
    if (!known) {
      *error = "unknown key \"" + key + "\" (value " + shown(value) +
               "); expected channel, power, air_rate, serial_speed, parity";
      return false;
    }
    if (value.isNull()) continue;
    if (key == "channel") {
      if (!isWholeNumber(value) || value.toInt() < 1 || value.toInt() > 16) {
        return refuse("a channel from 1 to 16");
      }
      out.channel = value.toInt();
    } else if (key == "power") {
      out.powerItem =
          value.isString() ? powerItemNamed(value.toString().toStdString()) : std::nullopt;
      if (!out.powerItem || value.toString() != value.toString().toLower()) {
        return refuse("\"high\", \"middle\" or \"low\"");
      }
    } else if (key == "air_rate") {
      const std::string rate = value.toString().toStdString();
      if (!value.isString() || !protocol::isAirRateText(rate)) {
        return refuse("\"2400\", \"4800\", \"10K\", \"20K\", \"50K\" or \"100K\"");
      }
      out.airRate = rate;
    } else if (key == "serial_speed") {
      if (!isWholeNumber(value) || !protocol::isSerialSpeedText(std::to_string(value.toInt()))) {
        return refuse("1200, 2400, 4800, 9600, 19200 or 38400");
      }
      speed = value.toInt();
    } else {
      const QString letter = value.toString();
      if (!value.isString() || (letter != "N" && letter != "O" && letter != "E")) {
        return refuse("\"N\", \"O\" or \"E\"");
      }
      parity = letter.toLatin1().at(0);
    }
  }
  if (speed.has_value() != parity.has_value()) {
    *error = speed ? "key \"serial_speed\" needs \"parity\" beside it"
                   : "key \"parity\" needs \"serial_speed\" beside it";
    return false;
  }
  if (speed) out.serial = LineSpec{*speed, *parity};
  if (out.empty()) {
    *error = "the file sets nothing: every setting is null or missing";
    return false;
  }
  *fields = out;
  return true;
}

}  // namespace cli

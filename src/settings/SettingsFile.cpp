#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include "protocol/ChannelTable.h"
#include "protocol/Fields.h"
#include "protocol/ValueTables.h"

namespace settings {

namespace {

// A value as compact JSON; a document holds only objects and arrays, so it goes in a wrapper.
std::string compactJson(const QJsonValue& value) {
  // The wrapper adds five bytes in front, {"v": and one behind, the closing brace, so {"v":7} is 7
  // bytes long and mid(5, 1) leaves 7.
  const QByteArray json = QJsonDocument(QJsonObject{{"v", value}}).toJson(QJsonDocument::Compact);
  return json.mid(5, json.size() - 6).toStdString();
}

// A text from the file as a message may quote it: control characters (C0, DEL, C1) become
// \uXXXX, so a file cannot drive the terminal or the window that shows the message.
std::string shownText(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
      out += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QChar('0'));
    else
      out += c;
  }
  return out.toStdString();
}

// A value as faults name it: a string as it stands between quotes, anything else as JSON.
std::string jsonText(const QJsonValue& value) {
  if (value.isString()) return "\"" + shownText(value.toString()) + "\"";
  // Qt's JSON writer escapes C0 characters inside nested strings but leaves DEL and C1 as they
  // are, so the text still passes through shownText.
  if (value.isObject() || value.isArray())
    return shownText(QString::fromStdString(compactJson(value)));
  return compactJson(value);
}

// toInt() gives 0 for a fraction or a number beyond int, so 9.5 compares as 9.5 against 0 and
// fails, while 7.0 passes as 7.
bool isWholeNumber(const QJsonValue& value) {
  return value.isDouble() && value.toDouble() == static_cast<double>(value.toInt());
}

bool isChannel(const QJsonValue& value) {
  return isWholeNumber(value) && value.toInt() >= 1 && value.toInt() <= protocol::kChannelCount;
}

// The table lookup only tests the speed; the result is the baud number itself, whereas powerItemOf
// returns the table index.
std::optional<int> serialSpeedOf(const QJsonValue& value) {
  if (!isWholeNumber(value) || !protocol::serialSpeedItemForBaud(value.toInt()))
    return std::nullopt;
  return value.toInt();
}

std::optional<char> parityOf(const QJsonValue& value) {
  // The length test comes first because at(0) needs a character to be there.
  if (!value.isString() || value.toString().size() != 1) return std::nullopt;
  const char letter = value.toString().at(0).toLatin1();
  if (!protocol::parityItemForLetter(letter)) return std::nullopt;
  return letter;
}

std::optional<int> powerItemOf(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return protocol::powerItemForName(value.toString().toStdString());
}

std::optional<std::string> airRateOf(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  const std::string text = value.toString().toStdString();
  if (!protocol::airRateItemForText(text)) return std::nullopt;
  return text;
}

// Skips a JSON string starting at its opening quote; returns the index after its closing one.
qsizetype skipString(const QByteArray& text, qsizetype at) {
  for (++at; at < text.size(); ++at) {
    // Stepping over the character after a backslash keeps an escaped quote from ending the string.
    if (text[at] == '\\')
      ++at;
    else if (text[at] == '"')
      return at + 1;
  }
  return at;
}

// The first key the object's text gives twice, decoded; the text is known to be valid JSON
// holding one object. The parser keeps only one of two equal keys, so this looks at the text.
std::optional<QString> repeatedKey(const QByteArray& text) {
  QStringList keys;
  int depth = 0;
  // True only where the next string at depth 1 is a key: after the outer opening brace or a comma
  // at that depth. In {"a":"b","a":1} it is false at "b", so that value is skipped, and the second
  // "a" is found as a repeat.
  bool expectKey = false;
  for (qsizetype at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '"') {
      const qsizetype end = skipString(text, at);
      if (depth == 1 && expectKey) {
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text.mid(at, end - at) + "]");
        const QString key = wrapped.array().at(0).toString();
        if (keys.contains(key)) return key;
        keys.append(key);
        expectKey = false;
      }
      // Jumping past the whole string keeps braces, brackets and commas inside it from being
      // counted.
      at = end;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
      expectKey = depth == 1;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expectKey = true;
    }
    ++at;
  }
  return std::nullopt;
}

// Leaves settings empty, which is how a caller tells a refusal from a success.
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
  if (const auto key = repeatedKey(text)) {
    return refused(FaultKind::RepeatedKey, shownText(*key), jsonText(object.value(*key)));
  }
  // "read --json" saves a failed read with the fields it could not read as null.
  if (object.contains("status") && object.value("status") != QJsonValue(0)) {
    return refused(FaultKind::FailedRead, "status", jsonText(object.value("status")));
  }
  Settings out;
  std::optional<int> speed;
  std::optional<char> parity;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString key = it.key();
    const QJsonValue value = it.value();
    const auto bad = [&] { return refused(FaultKind::BadValue, shownText(key), jsonText(value)); };
    if (key == "port" || key == "status" || key == "error") continue;
    const std::optional<protocol::KeyOfField> named = protocol::fieldOfKey(key.toStdString());
    if (!named) return refused(FaultKind::UnknownKey, shownText(key), jsonText(value));
    // A value the modem only reports, such as the frequency, is no setting to write.
    if (!protocol::fieldRow(named->field).keys[named->keyIndex].written) continue;
    if (value.isNull()) continue;
    switch (named->field) {
      case protocol::Field::Channel:
        if (!isChannel(value)) return bad();
        out.channel = value.toInt();
        break;
      case protocol::Field::Power:
        out.powerItem = powerItemOf(value);
        if (!out.powerItem) return bad();
        break;
      case protocol::Field::AirRate:
        out.airRate = airRateOf(value);
        if (!out.airRate) return bad();
        break;
      case protocol::Field::Serial:
        if (named->keyIndex == 0) {
          speed = serialSpeedOf(value);
          if (!speed) return bad();
        } else {
          parity = parityOf(value);
          if (!parity) return bad();
        }
        break;
    }
  }
  const auto& serialKeys = protocol::fieldRow(protocol::Field::Serial).keys;
  if (speed.has_value() != parity.has_value())
    return refused(FaultKind::HalfSerialPair, speed ? serialKeys[0].key : serialKeys[1].key, {},
                   speed ? serialKeys[1].key : serialKeys[0].key);
  if (speed) out.serial = SerialSettings{*speed, *parity};
  if (out.empty()) return refused(FaultKind::NothingSet);
  ReadResult result;
  result.settings = out;
  return result;
}

ReadResult readSettingsFile(const QString& path) {
  const QFileInfo info(path);
  // Checked before opening, as opening a FIFO can block until a writer appears. A path that does
  // not exist goes on to open(), whose error text becomes the detail.
  if (info.exists() && !info.isFile()) return refused(FaultKind::NotRegularFile);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return refused(info.exists() ? FaultKind::Unreadable : FaultKind::Missing, {}, {},
                   file.errorString().toStdString());
  }
  if (file.size() > kMaxFileBytes) return refused(FaultKind::TooLarge);
  // A file that grows after the size was taken is still read no further than the limit.
  const QByteArray text = file.read(kMaxFileBytes + 1);
  // The one extra byte asked for reveals an overrun: 65536 bytes are accepted, 65537 are not.
  if (text.size() > kMaxFileBytes) return refused(FaultKind::TooLarge);
  // A failed read may return part of the file, so the error is checked before anything is parsed.
  if (file.error() != QFileDevice::NoError)
    return refused(FaultKind::Unreadable, {}, {}, file.errorString().toStdString());
  return readSettings(text);
}

namespace {

// The members of the settings object; reported: also the keys of values the modem only
// reports; only: one field's members alone.
std::string members(const Settings& settings, const std::optional<std::string>& frequency,
                    bool reported, std::optional<protocol::Field> only = std::nullopt) {
  const auto orNull = [](const std::optional<std::string>& text) {
    return text ? QJsonValue(QString::fromStdString(*text)) : QJsonValue();
  };
  const bool knownPower =
      settings.powerItem && *settings.powerItem >= 0 && *settings.powerItem < protocol::kPowerCount;
  std::string out;
  for (const protocol::FieldRow& row : protocol::kFields) {
    if (only && row.field != *only) continue;
    for (int index = 0; index < row.keyCount; ++index) {
      if (!reported && !row.keys[index].written) continue;
      QJsonValue value;
      switch (row.field) {
        case protocol::Field::Channel:
          value = index == 0 ? (settings.channel ? QJsonValue(*settings.channel) : QJsonValue())
                             : orNull(frequency);
          break;
        case protocol::Field::Power:
          if (knownPower) value = QLatin1String(protocol::kPowers[*settings.powerItem].name);
          break;
        case protocol::Field::AirRate:
          value = orNull(settings.airRate);
          break;
        case protocol::Field::Serial:
          if (settings.serial)
            value = index == 0 ? QJsonValue(settings.serial->speed)
                               : QJsonValue(QString(QChar(settings.serial->parity)));
          break;
      }
      out += (out.empty() ? "" : ", ") + jsonMember(row.keys[index].key, value);
    }
  }
  return out;
}

}  // namespace

std::string settingsMembers(const Settings& settings, const std::optional<std::string>& frequency) {
  return members(settings, frequency, true);
}

std::string writtenSettingsMembers(const Settings& settings) {
  return members(settings, std::nullopt, false);
}

std::string fieldMembers(const Settings& settings, protocol::Field field) {
  return members(settings, std::nullopt, false, field);
}

// The key passes through compactJson too, which adds its quotes and any escapes.
std::string jsonMember(const char* key, const QJsonValue& value) {
  return compactJson(QJsonValue(QLatin1String(key))) + ": " + compactJson(value);
}

// With no setting present, every setting is written as null, and readSettings refuses such a file
// as NothingSet.
std::string writeSettings(const Settings& settings, const std::optional<std::string>& frequency) {
  return "{" + settingsMembers(settings, frequency) + "}\n";
}

}  // namespace settings

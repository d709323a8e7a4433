#pragma once

// The settings file both programs share: one JSON object, as `dravlin-cli read --json` prints
// it, with the keys channel, frequency, power, air_rate, serial_speed and parity. Qt Core only.
//   Settings            the four settings a file can hold, each optional
//   Fault               why a file was refused: its kind, and the key and value concerned
//   readSettings()      a file's text to Settings, or the Fault; all or nothing
//   readSettingsFile()  the same from a path; refuses anything but a regular file of at most
//                       kMaxFileBytes without reading more than that
//   settingsMembers()   the members of the object in the documented order, null for a
//                       missing setting: `"channel": 7, "frequency": "488.63MHz", ...`
//   writtenSettingsMembers()  the same without the values the modem only reports (the
//                       frequency): `"channel": 7, "power": "low", ...`
//   fieldMembers()      one field's members alone: `"serial_speed": 9600, "parity": "N"`
//   writeSettings()     a whole file: the object on one line and a newline
//   jsonMember()        one member as `"key": value`, the value in compact JSON
//
// On reading, "port", "frequency" and "error" are ignored, and "status" when it is 0; null
// values are skipped; serial_speed and parity come both or neither. Refused: a "status" other
// than 0 (a failed read saved as JSON, its fields missing or partial), a key given twice, any
// other key, a value of the wrong type or outside the protocol's value tables, a text that is
// not one object, and an object that sets nothing. A fault's key and value are quoted with
// control characters written as \u001b, so a message can show them safely.

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <string>

#include "protocol/Fields.h"

namespace settings {

constexpr long long kMaxFileBytes = 64 * 1024;

struct SerialSettings {
  int speed = 9600;   // 1200 .. 38400
  char parity = 'N';  // 'N', 'O' or 'E'
  bool operator==(const SerialSettings& o) const { return speed == o.speed && parity == o.parity; }
  bool operator!=(const SerialSettings& o) const { return !(*this == o); }
};

struct Settings {
  std::optional<int> channel;          // 1 .. 16
  std::optional<int> powerItem;        // 0 high, 1 middle, 2 low
  std::optional<std::string> airRate;  // an air rate's wire text (protocol/ValueTables.h)
  std::optional<SerialSettings> serial;
  bool empty() const { return !channel && !powerItem && !airRate && !serial; }
  bool operator==(const Settings& o) const {
    return channel == o.channel && powerItem == o.powerItem && airRate == o.airRate &&
           serial == o.serial;
  }
  bool operator!=(const Settings& o) const { return !(*this == o); }
};

enum class FaultKind {
  Missing,         // no such file; detail is the system's reason
  Unreadable,      // the file could not be opened or read; detail is the system's reason
  NotRegularFile,  // a directory, a FIFO, a device
  TooLarge,        // more than kMaxFileBytes
  NulByte,         // detail is the byte offset
  NotJson,         // detail is the parser's reason and offset
  NotAnObject,     // an array, a number, a string ...
  UnknownKey,      // key and value
  RepeatedKey,     // key and one of its values: the key is given twice
  FailedRead,      // key "status" and its value: a failed read saved as JSON
  BadValue,        // key and value: wrong type or out of range
  HalfSerialPair,  // key is the one given without its partner, detail the partner
  NothingSet,      // every setting is null or missing
};

struct Fault {
  FaultKind kind = FaultKind::NotJson;
  std::string key;
  std::string value;  // as JSON text: strings quoted, numbers as written back
  std::string detail;
};

struct ReadResult {
  std::optional<Settings> settings;
  Fault fault;  // meaningful when settings is empty
};

ReadResult readSettings(const QByteArray& text);
ReadResult readSettingsFile(const QString& path);

std::string settingsMembers(const Settings& settings, const std::optional<std::string>& frequency);
std::string writtenSettingsMembers(const Settings& settings);
std::string fieldMembers(const Settings& settings, protocol::Field field);
std::string writeSettings(const Settings& settings, const std::optional<std::string>& frequency);
std::string jsonMember(const char* key, const QJsonValue& value);

}  // namespace settings

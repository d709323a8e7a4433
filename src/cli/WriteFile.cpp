/*
 * Turns the text or path of a settings file into the fields to write, or into a message for the
 * user. Both entry points leave the reading to the settings library and pass its result through
 * taken(), so they give the same fields and the same error texts. settingsOf() goes the other way,
 * from values read off a unit to settings.
 */
#include "cli/WriteFile.h"

#include "protocol/Fields.h"
#include "protocol/Text.h"

namespace cli {

namespace {

// Empty for a key the field table does not know. A range gets the field's name in front, while a
// plain list of values stands alone.
std::string expectedValue(const std::string& key) {
  const std::optional<protocol::KeyOfField> named = protocol::fieldOfKey(key);
  if (!named) return {};
  const protocol::ValueList values = protocol::valuesOfKey(named->field, named->keyIndex);
  return (values.range ? "a " + std::string(protocol::fieldRow(named->field).name) + " from "
                       : "") +
         valuesText(values, true);
}

std::string writtenKeys() {
  std::vector<std::string> keys;
  for (const protocol::FieldRow& row : protocol::kFields)
    for (int index = 0; index < row.keyCount; ++index)
      if (row.keys[index].written) keys.push_back(row.keys[index].key);
  return protocol::joined(keys, ", ", ", ");
}

// On failure only the error is set and the caller's fields stay untouched; on success the fields
// are replaced as a whole, so earlier contents do not mix in.
bool taken(const settings::ReadResult& result, WriteFields* fields, std::string* error) {
  if (!result.settings) {
    *error = settingsFaultText(result.fault);
    return false;
  }
  const settings::Settings& read = *result.settings;
  WriteFields out;
  out.channel = read.channel;
  out.powerItem = read.powerItem;
  out.airRate = read.airRate;
  // Speed and parity travel as a pair; without a serial setting the field stays empty and is not
  // written.
  if (read.serial) out.serial = LineSpec{read.serial->speed, read.serial->parity};
  *fields = out;
  return true;
}

}  // namespace

// What the fault's detail holds depends on its kind: a full reason, a byte offset, or the name of
// the missing partner key.
std::string settingsFaultText(const settings::Fault& fault) {
  using settings::FaultKind;
  switch (fault.kind) {
    case FaultKind::Missing:
    case FaultKind::Unreadable:
      return fault.detail;
    case FaultKind::NotRegularFile:
      return "not a regular file";
    case FaultKind::TooLarge:
      return "larger than 64 KiB, too large for a settings file";
    case FaultKind::NulByte:
      return "not JSON: a NUL byte at offset " + fault.detail;
    case FaultKind::NotJson:
      return "not JSON: " + fault.detail;
    case FaultKind::NotAnObject:
      return "expected one JSON object, as `read --json` prints";
    case FaultKind::UnknownKey:
      return "unknown key \"" + fault.key + "\" (value " + fault.value + "); expected " +
             writtenKeys();
    case FaultKind::RepeatedKey:
      return "key \"" + fault.key + "\" is given twice";
    case FaultKind::FailedRead:
      return "the file records a failed read (status " + fault.value +
             "), not settings to write; read the modem again";
    case FaultKind::BadValue:
      return "key \"" + fault.key + "\": value " + fault.value + " is not " +
             expectedValue(fault.key);
    case FaultKind::HalfSerialPair:
      return "key \"" + fault.key + "\" needs \"" + fault.detail + "\" beside it";
    case FaultKind::NothingSet:
      return "the file sets nothing: every setting is null or missing";
  }
  // Each kind above returns, so this is reached only by a value outside the listed ones.
  return {};
}

// A value the unit did not give stays empty here too, and is not replaced by a default.
settings::Settings settingsOf(const production::ReadValues& values) {
  settings::Settings out;
  out.channel = values.channel;
  out.powerItem = values.powerItem;
  out.airRate = values.airRate;
  if (values.serial)
    out.serial = settings::SerialSettings{values.serial->speed, values.serial->parity};
  return out;
}

bool parseWriteFile(const std::string& text, WriteFields* fields, std::string* error) {
  return taken(settings::readSettings(QByteArray::fromStdString(text)), fields, error);
}

bool readWriteFile(const std::string& path, WriteFields* fields, std::string* error) {
  return taken(settings::readSettingsFile(QString::fromStdString(path)), fields, error);
}

}  // namespace cli

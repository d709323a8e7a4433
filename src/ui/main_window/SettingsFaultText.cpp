/*
 * Words a settings::Fault for the user: the kind picks the text, and the path, key, value or
 * detail fills it. For a bad value, expectedValue looks the key up in the protocol's tables and
 * adds the values it takes, so the message follows those tables.
 */
#include "ui/main_window/SettingsFaultText.h"

#include <QStringList>

#include "protocol/Fields.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

// The values a key takes, as the main window words them.
QString expectedValue(const std::string& key) {
  const std::optional<protocol::KeyOfField> named = protocol::fieldOfKey(key);
  // A key that belongs to no field gives an empty text, not an error.
  if (!named) return {};
  const protocol::ValueList list = protocol::valuesOfKey(named->field, named->keyIndex);
  QStringList values;
  for (const std::string& value : list.values) {
    const QString text = QString::fromStdString(value);
    // Text values are quoted and numbers stand bare, as they are written in JSON.
    values << (list.text ? QStringLiteral("\"%1\"").arg(text) : text);
  }
  if (values.isEmpty()) return {};
  // A range is told by its two ends: 1, 2, 3, 4 gives only 1 and 4.
  if (list.range) return qs(texts::kValueRange).arg(values.first(), values.last());
  // The last value has its own wording. Of three values, two are joined by the separator and the
  // third goes in apart; a single value leaves the list empty here and is returned alone.
  const QString last = values.takeLast();
  if (values.isEmpty()) return last;
  return qs(texts::kLastValue).arg(values.join(qs(texts::kValueSeparator)), last);
}

}  // namespace

QString settingsFaultText(const settings::Fault& fault, const QString& path) {
  using settings::FaultKind;
  const QString key = QString::fromStdString(fault.key);
  const QString value = QString::fromStdString(fault.value);
  switch (fault.kind) {
    case FaultKind::Missing:
      return qs(texts::kSettingsMissing).arg(path);
    case FaultKind::Unreadable:
      return qs(texts::kSettingsUnreadable).arg(path, QString::fromStdString(fault.detail));
    case FaultKind::TooLarge:
      return qs(texts::kSettingsTooLarge).arg(path);
    case FaultKind::NotRegularFile:
    case FaultKind::NulByte:
    case FaultKind::NotJson:
    case FaultKind::NotAnObject:
      return qs(texts::kNotASettingsFile).arg(path);
    case FaultKind::UnknownKey:
      return qs(texts::kSettingsUnknownKey).arg(key, value);
    case FaultKind::RepeatedKey:
      return qs(texts::kSettingsRepeatedKey).arg(key);
    case FaultKind::FailedRead:
      return qs(texts::kSettingsFailedRead).arg(value);
    case FaultKind::BadValue:
      // One arg() call with three texts fills the places in one pass, so a "%2" inside a key or
      // value from the file stays as it is. Chained calls would replace it.
      return qs(texts::kSettingsBadValue).arg(key, value, expectedValue(fault.key));
    case FaultKind::HalfSerialPair:
      return qs(texts::kSettingsHalfSerialPair).arg(key, QString::fromStdString(fault.detail));
    case FaultKind::NothingSet:
      return qs(texts::kSettingsNothingSet);
  }
  // Reached only by a kind the switch does not list. Without a default label, compilers that check
  // enum switches can report a kind left out.
  return qs(texts::kNotASettingsFile).arg(path);
}

QString settingsFilter() {
  return qs(texts::kSettingsFilter);
}

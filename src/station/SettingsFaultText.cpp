/*
 * Words a settings fault by its kind, filling in the path, key, value or detail that the kind
 * calls for. A bad value also gets the values its key accepts, from expectedValue(). The texts are
 * the global ::texts, not station::texts, which the leading colons keep apart.
 */
#include "station/SettingsFaultText.h"

#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace station {

namespace {

QString expectedValue(const std::string& key) {
  if (key == "channel") return qs(::texts::kExpectedChannel);
  if (key == "power") return qs(::texts::kExpectedPower);
  if (key == "air_rate") return qs(::texts::kExpectedAirRate);
  if (key == "serial_speed") return qs(::texts::kExpectedSerialSpeed);
  // Any key not named above gets the parity wording, so a new setting needs a line of its own
  // here.
  return qs(::texts::kExpectedParity);
}

}  // namespace

QString settingsFaultText(const settings::Fault& fault, const QString& path) {
  using settings::FaultKind;
  const QString key = QString::fromStdString(fault.key);
  const QString value = QString::fromStdString(fault.value);
  switch (fault.kind) {
    case FaultKind::Missing:
      return qs(::texts::kSettingsMissing).arg(path);
    case FaultKind::Unreadable:
      // One arg() call with both strings fills the markers in a single pass, so a path that itself
      // contains %2 is not filled in again.
      return qs(::texts::kSettingsUnreadable).arg(path, QString::fromStdString(fault.detail));
    case FaultKind::TooLarge:
      return qs(::texts::kSettingsTooLarge).arg(path);
    // These four kinds share one text: the file is not a settings file, whatever the cause.
    case FaultKind::NotRegularFile:
    case FaultKind::NulByte:
    case FaultKind::NotJson:
    case FaultKind::NotAnObject:
      return qs(::texts::kNotASettingsFile).arg(path);
    case FaultKind::UnknownKey:
      return qs(::texts::kSettingsUnknownKey).arg(key, value);
    case FaultKind::RepeatedKey:
      return qs(::texts::kSettingsRepeatedKey).arg(key);
    case FaultKind::FailedRead:
      return qs(::texts::kSettingsFailedRead).arg(value);
    case FaultKind::BadValue:
      return qs(::texts::kSettingsBadValue).arg(key, value, expectedValue(fault.key));
    case FaultKind::HalfSerialPair:
      // Names the fault's key and then the other half of the pair: serial_speed is followed by
      // parity, and parity by serial_speed.
      return qs(::texts::kSettingsHalfSerialPair)
          .arg(key,
               key == "serial_speed" ? QStringLiteral("parity") : QStringLiteral("serial_speed"));
    case FaultKind::NothingSet:
      return qs(::texts::kSettingsNothingSet);
  }
  return qs(::texts::kNotASettingsFile).arg(path);
}

QString settingsFilter() {
  return qs(::texts::kSettingsFilter);
}

}  // namespace station

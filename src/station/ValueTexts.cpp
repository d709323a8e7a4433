/*
 * Turns channel, power, air rate and serial values into the translated phrases the station shows:
 * one setting, a full line or a list of differences. The helpers in the unnamed namespace word
 * single values, so a power or serial value reads alike in settingsLine(), settingText() and
 * changesText(). An absent value reads as unchanged in settingsLine() but as unknown in the other
 * two. Nothing here keeps state between calls.
 */
#include "station/ValueTexts.h"

#include <QStringList>

#include "protocol/ChannelTable.h"
#include "protocol/ValueTables.h"
#include "station/StationTexts.h"

namespace station {

namespace {

// The item is the index into the list, so 0 is high and 2 is low; any other number reads as
// unknown instead of reaching past the array.
QString powerText(int item) {
  static const char* const kPowers[] = {texts::kPowerHigh, texts::kPowerMiddle, texts::kPowerLow};
  return item >= 0 && item < 3 ? translated(kPowers[item]) : translated(texts::kUnknownValue);
}

QString serialText(const production::LineSpec& line) {
  static const char* const kParities[] = {texts::kParityEven, texts::kParityOdd,
                                          texts::kParityNone};
  // The lookup yields an index into kParities, so the names must stand in the order of the
  // protocol's parity items. For a letter it does not know, the speed still shows and only the
  // parity reads as unknown.
  const auto item = protocol::parityItemForLetter(line.parity);
  return translated(texts::kSerialValue)
      .arg(QString::number(line.speed),
           item ? translated(kParities[*item]) : translated(texts::kUnknownValue));
}

QString joined(const QStringList& items) {
  return items.join(translated(texts::kListSeparator));
}

// show runs only on a value that is there, so the callers' functions need no check of their own.
template <typename T, typename Show>
QString valueOrUnknown(const std::optional<T>& value, Show show) {
  return value ? show(*value) : translated(texts::kUnknownValue);
}

}  // namespace

QString fieldText(production::Field field) {
  switch (field) {
    case production::Field::Channel:
      return translated(texts::kChannelName);
    case production::Field::Power:
      return translated(texts::kPowerName);
    case production::Field::AirRate:
      return translated(texts::kAirRateName);
    case production::Field::Serial:
      return translated(texts::kSerialName);
  }
  return {};
}

QString settingsLine(const production::WriteFields& fields) {
  QStringList parts;
  if (fields.channel) {
    // Channels count from 1 and the table from 0: channel 5 looks up index 4. An index without a
    // frequency puts an empty text in its place.
    const auto frequency = protocol::frequencyForChannelIndex(*fields.channel - 1);
    parts << translated(texts::kChannelValue)
                 .arg(QString::number(*fields.channel),
                      QString::fromStdString(frequency.value_or(std::string())));
  } else {
    parts << translated(texts::kChannelUnchanged);
  }
  // The parentheses are needed, as << binds tighter than ?:.
  parts << (fields.powerItem ? powerText(*fields.powerItem) : translated(texts::kPowerUnchanged));
  parts << (fields.airRate ? QString::fromStdString(*fields.airRate)
                           : translated(texts::kAirRateUnchanged));
  parts << (fields.serial ? serialText(*fields.serial) : translated(texts::kSerialUnchanged));
  return joined(parts);
}

QString settingText(production::Field field, const production::WriteFields& fields) {
  switch (field) {
    case production::Field::Channel:
      return translated(texts::kChannelSetting).arg(valueOrUnknown(fields.channel, [](int c) {
        return QString::number(c);
      }));
    case production::Field::Power:
      return translated(texts::kPowerSetting).arg(valueOrUnknown(fields.powerItem, powerText));
    case production::Field::AirRate:
      return translated(texts::kAirRateSetting)
          .arg(valueOrUnknown(fields.airRate,
                              [](const std::string& r) { return QString::fromStdString(r); }));
    case production::Field::Serial:
      return translated(texts::kSerialSetting).arg(valueOrUnknown(fields.serial, serialText));
  }
  return {};
}

QString changesText(const production::ReadValues& before, const production::ReadValues& after) {
  QStringList changes;
  const auto change = [&](const char* setting, const QString& old, const QString& now) {
    // The shown texts are compared, not the values, so two that both read as unknown count as no
    // change. The old value fills the setting's text first, and that result goes before the new
    // value: 1 and 5 give "信道 1 → 5".
    if (old != now) changes << translated(texts::kChange).arg(translated(setting).arg(old), now);
  };
  const auto number = [](int n) { return QString::number(n); };
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  change(texts::kChannelSetting, valueOrUnknown(before.channel, number),
         valueOrUnknown(after.channel, number));
  change(texts::kPowerSetting, valueOrUnknown(before.powerItem, powerText),
         valueOrUnknown(after.powerItem, powerText));
  change(texts::kAirRateSetting, valueOrUnknown(before.airRate, text),
         valueOrUnknown(after.airRate, text));
  change(texts::kSerialSetting, valueOrUnknown(before.serial, serialText),
         valueOrUnknown(after.serial, serialText));
  return changes.isEmpty() ? translated(texts::kNothingChanged) : joined(changes);
}

production::WriteFields writeFieldsOf(const settings::Settings& file) {
  production::WriteFields fields;
  fields.channel = file.channel;
  fields.powerItem = file.powerItem;
  fields.airRate = file.airRate;
  // A serial setting the file leaves out stays absent, which settingsLine() words as unchanged.
  if (file.serial) fields.serial = production::LineSpec{file.serial->speed, file.serial->parity};
  return fields;
}

}  // namespace station

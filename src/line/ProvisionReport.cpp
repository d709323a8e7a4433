#include "line/ProvisionReport.h"

#include <algorithm>
#include <initializer_list>

#include "line/SessionTexts.h"
#include "protocol/Fields.h"

namespace production {

namespace {

// A value as a settings file spells it, key by key ("19200", "O"); empty for an unknown one.
std::string keyText(const ReadValues& v, Field field, int keyIndex) {
  switch (field) {
    case Field::Channel:
      return v.channel ? std::to_string(*v.channel) : std::string();
    case Field::Power:
      return v.powerItem ? powerName(*v.powerItem) : std::string();
    case Field::AirRate:
      return v.airRate.value_or(std::string());
    case Field::Serial:
      if (!v.serial) return {};
      return keyIndex == 0 ? std::to_string(v.serial->speed) : std::string(1, v.serial->parity);
  }
  return {};
}

// A field's value as people write it ("9600N"); empty for an unknown one.
std::string fieldText(const ReadValues& v, Field field) {
  switch (field) {
    case Field::Channel:
    case Field::Power:
    case Field::AirRate:
      return keyText(v, field, 0);
    case Field::Serial:
      return v.serial ? lineText(*v.serial) : std::string();
  }
  return {};
}

// The log's columns of the settings, by key in the documented order: "channel_before" ...
std::string settingColumns(const char* suffix) {
  std::string out;
  for (const protocol::FieldRow& row : protocol::kFields)
    for (int index = 0; index < row.keyCount; ++index)
      if (row.keys[index].written) out += std::string(",") + row.keys[index].key + suffix;
  return out;
}

}  // namespace

const std::string kProvisionLogHeader =
    "time,port,unit,status,message" + settingColumns("_before") + settingColumns("_after");

namespace {

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string changes(const ReadValues& before, const ReadValues& after) {
  const auto shown = [](const std::string& text) { return text.empty() ? "?" : text; };
  std::vector<std::string> out;
  for (Field field : protocol::writeOrder()) {
    const std::string b = fieldText(before, field), a = fieldText(after, field);
    if (b != a) out.push_back(std::string(fieldName(field)) + " " + shown(b) + " -> " + shown(a));
  }
  return joinedOrNone(out);
}

}  // namespace

WriteFields differingFields(const WriteFields& wanted, const ReadValues& before) {
  WriteFields out;
  for (Field field : protocol::writeOrder()) {
    switch (field) {
      case Field::Channel:
        if (wanted.channel != before.channel) out.channel = wanted.channel;
        break;
      case Field::Power:
        if (wanted.powerItem != before.powerItem) out.powerItem = wanted.powerItem;
        break;
      case Field::AirRate:
        if (wanted.airRate != before.airRate) out.airRate = wanted.airRate;
        break;
      case Field::Serial:
        if (wanted.serial != before.serial) out.serial = wanted.serial;
        break;
    }
  }
  return out;
}

ReadValues valuesAfter(const ReadValues& before, const WriteFields& written,
                       const SettingStates& settings, const ReadValues* readBack) {
  ReadValues after = before;
  // Acknowledged: the value written; sent without an acknowledgement: unknown; not sent:
  // as before. A read-back has the last word.
  const auto take = [&settings](Field field, auto& value, const auto& writtenValue,
                                const auto* readBackValue) {
    if (!writtenValue) return false;
    const SettingStates::Setting* setting = settings.find(field);
    const bool acknowledged = setting && setting->state == SettingState::Acknowledged;
    if (acknowledged) {
      value = writtenValue;
    } else if (setting && setting->sent()) {
      value.reset();
    }
    if (readBackValue) value = *readBackValue;
    return acknowledged;
  };
  for (Field field : protocol::writeOrder()) {
    switch (field) {
      case Field::Channel:
        if (take(field, after.channel, written.channel, readBack ? &readBack->channel : nullptr))
          after.frequency.reset();
        break;
      case Field::Power:
        take(field, after.powerItem, written.powerItem, readBack ? &readBack->powerItem : nullptr);
        break;
      case Field::AirRate:
        take(field, after.airRate, written.airRate, readBack ? &readBack->airRate : nullptr);
        break;
      case Field::Serial:
        take(field, after.serial, written.serial, readBack ? &readBack->serial : nullptr);
        break;
    }
  }
  return after;
}

std::string unitMessage(const SessionOptions& options, const UnitRecord& record) {
  if (record.alreadySet) return "already set";
  if (record.status == kDone) {
    return "changed " + changes(record.before, record.after) +
           (record.verified ? "; read back and verified" : "; not read back (--no-verify)");
  }
  const SettingStates& settings = record.session.settings;
  std::string message = reasonText(options, record.session);
  if (!settings.empty())
    message += "; acknowledged: " + labelsOf(settings, SettingState::Acknowledged);
  const auto any = [&settings](std::initializer_list<SettingState> states) {
    const auto& all = settings.settings();
    return std::any_of(all.begin(), all.end(), [&states](const SettingStates::Setting& setting) {
      return std::find(states.begin(), states.end(), setting.state) != states.end();
    });
  };
  if (any({SettingState::Unacknowledged, SettingState::Refused})) {
    message +=
        "; sent without acknowledgement: " + labelsOf(settings, SettingState::Unacknowledged);
  }
  if (any({SettingState::NotSent}))
    message += "; not sent: " + labelsOf(settings, SettingState::NotSent);
  return message;
}

std::string csvRow(const UnitRecord& r) {
  std::string out = r.time + "," + csvField(r.port) + "," + std::to_string(r.unit) + "," +
                    std::to_string(r.status) + "," + csvField(r.message);
  for (const ReadValues* values : {&r.before, &r.after})
    for (const protocol::FieldRow& row : protocol::kFields)
      for (int index = 0; index < row.keyCount; ++index)
        if (row.keys[index].written) out += "," + keyText(*values, row.field, index);
  return out;
}

void ProvisionTally::count(const UnitRecord& record) {
  if (record.status != kDone) {
    ++failed;
  } else if (record.alreadySet) {
    ++alreadySet;
  } else {
    ++done;
  }
}

}  // namespace production

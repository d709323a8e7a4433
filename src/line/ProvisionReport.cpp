#include "line/ProvisionReport.h"

#include <algorithm>
#include <initializer_list>

#include "line/SessionTexts.h"

namespace production {

const char kProvisionLogHeader[] =
    "time,port,unit,status,message,channel_before,power_before,air_rate_before,"
    "serial_speed_before,parity_before,channel_after,power_after,air_rate_after,"
    "serial_speed_after,parity_after";

namespace {

// The five values of a settings file, spelled as in the file; empty for an unknown one.
struct Spelled {
  std::string channel, power, airRate, serialSpeed, parity;
};

Spelled spelled(const ReadValues& v) {
  Spelled s;
  if (v.channel) s.channel = std::to_string(*v.channel);
  if (v.powerItem) s.power = powerName(*v.powerItem);
  if (v.airRate) s.airRate = *v.airRate;
  if (v.serial) {
    s.serialSpeed = std::to_string(v.serial->speed);
    s.parity = std::string(1, v.serial->parity);
  }
  return s;
}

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
  const Spelled b = spelled(before), a = spelled(after);
  const auto shown = [](const std::string& text) { return text.empty() ? "?" : text; };
  std::vector<std::string> out;
  if (b.channel != a.channel)
    out.push_back("channel " + shown(b.channel) + " -> " + shown(a.channel));
  if (b.power != a.power) out.push_back("power " + shown(b.power) + " -> " + shown(a.power));
  if (b.airRate != a.airRate) {
    out.push_back("air rate " + shown(b.airRate) + " -> " + shown(a.airRate));
  }
  if (before.serial != after.serial) {
    out.push_back("serial " + (before.serial ? lineText(*before.serial) : "?") + " -> " +
                  (after.serial ? lineText(*after.serial) : "?"));
  }
  return joinedOrNone(out);
}

}  // namespace

WriteFields differingFields(const WriteFields& wanted, const ReadValues& before) {
  WriteFields out;
  if (wanted.channel && wanted.channel != before.channel) out.channel = wanted.channel;
  if (wanted.powerItem && wanted.powerItem != before.powerItem) out.powerItem = wanted.powerItem;
  if (wanted.airRate && wanted.airRate != before.airRate) out.airRate = wanted.airRate;
  if (wanted.serial && wanted.serial != before.serial) out.serial = wanted.serial;
  return out;
}

ReadValues valuesAfter(const ReadValues& before, const WriteFields& written,
                       const SettingStates& settings, const ReadValues* readBack) {
  ReadValues after = before;
  // Acknowledged: the value written; sent without an acknowledgement: unknown; not sent:
  // as before.
  const auto take = [&settings](Field field, auto& value, const auto& writtenValue) {
    const SettingStates::Setting* setting = settings.find(field);
    if (!setting || !setting->sent()) return false;
    const bool acknowledged = setting->state == SettingState::Acknowledged;
    if (acknowledged) {
      value = writtenValue;
    } else {
      value.reset();
    }
    return acknowledged;
  };
  if (written.channel) {
    if (take(Field::Channel, after.channel, written.channel)) after.frequency.reset();
    if (readBack) after.channel = readBack->channel;
  }
  if (written.powerItem) {
    take(Field::Power, after.powerItem, written.powerItem);
    if (readBack) after.powerItem = readBack->powerItem;
  }
  if (written.airRate) {
    take(Field::AirRate, after.airRate, written.airRate);
    if (readBack) after.airRate = readBack->airRate;
  }
  if (written.serial) {
    take(Field::Serial, after.serial, written.serial);
    if (readBack) after.serial = readBack->serial;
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
  const Spelled b = spelled(r.before), a = spelled(r.after);
  const std::vector<std::string> fields = {r.time,
                                           csvField(r.port),
                                           std::to_string(r.unit),
                                           std::to_string(r.status),
                                           csvField(r.message),
                                           b.channel,
                                           b.power,
                                           b.airRate,
                                           b.serialSpeed,
                                           b.parity,
                                           a.channel,
                                           a.power,
                                           a.airRate,
                                           a.serialSpeed,
                                           a.parity};
  std::string out;
  for (const auto& field : fields) out += (out.empty() ? "" : ",") + field;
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

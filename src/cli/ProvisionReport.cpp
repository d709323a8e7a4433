/*
 * Turns the outcome of one unit's write into a record's values and message, and renders records as
 * CSV, JSON and text. differingFields() narrows the wanted settings to those that need writing,
 * writeReportOf() sorts a session's settings by how far each got, and valuesAfter() and
 * unitMessage() build on that report. The link between them is the label text: a setting's name, a
 * space, then its value. spelled() gives the CSV row, the JSON object and the change list one
 * common spelling.
 */
#include "cli/ProvisionReport.h"

#include <algorithm>
#include <cstdio>

#include "cli/LineProbes.h"
#include "protocol/Text.h"

namespace cli {

// Fifteen columns in the order csvRow() lists its fields; the two must change together.
// ProvisionLog::open() continues a file only if its first line equals the header it is given, so a
// log begun under other column names is refused.
const char kProvisionLogHeader[] =
    "time,port,unit,status,message,channel_before,power_before,air_rate_before,"
    "serial_speed_before,parity_before,channel_after,power_after,air_rate_after,"
    "serial_speed_after,parity_after";

namespace {

// The session appends the settings' states to a failed write's message after one of these
// marks: the three states, or after a read-back the acknowledged settings.
const char* const kStatesMarks[] = {"; acknowledged: ", "; written: "};

// The five values of a settings file, spelled as in the file; empty for an unknown one.
struct Spelled {
  std::string channel, power, airRate, serialSpeed, parity;
};

// Only the five logged settings are taken; the frequency is left out. A value that was not read
// stays an empty string, which becomes an empty CSV cell, a JSON null or a "?" in the change list.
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

// Quotes only where a comma, quote or line break would split the field, and doubles inner quotes:
// say "hi" becomes "say ""hi""".
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string settingsJson(const ReadValues& v) {
  // Channel and speed pass quoted as false and come out as JSON numbers; the names go through
  // jsonString(). Emptiness is tested first, so an unknown value is null and never an empty
  // string.
  const auto orNull = [](const std::string& text, bool quoted) {
    return text.empty() ? std::string("null") : quoted ? jsonString(text) : text;
  };
  const Spelled s = spelled(v);
  return "{\"channel\": " + orNull(s.channel, false) + ", \"power\": " + orNull(s.power, true) +
         ", \"air_rate\": " + orNull(s.airRate, true) +
         ", \"serial_speed\": " + orNull(s.serialSpeed, false) +
         ", \"parity\": " + orNull(s.parity, true) + "}";
}

// Names only what differs: channel 3 before and 7 after gives "channel 3 -> 7", and an unread
// channel before gives "channel ? -> 7".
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
  // Speed and parity are compared as one setting, so a change of parity alone still shows both in
  // full on each side.
  if (before.serial != after.serial) {
    out.push_back("serial " + (before.serial ? lineText(*before.serial) : "?") + " -> " +
                  (after.serial ? lineText(*after.serial) : "?"));
  }
  return joinedOrNone(out);
}

}  // namespace

// Each label must begin with the setting's name and a space, because valuesAfter() finds a setting
// by that prefix.
std::vector<std::string> writeLabels(const WriteFields& fields) {
  std::vector<std::string> out;
  if (fields.channel) out.push_back("channel " + std::to_string(*fields.channel));
  if (fields.powerItem) out.push_back("power " + powerName(*fields.powerItem));
  if (fields.airRate) out.push_back("air rate " + *fields.airRate);
  if (fields.serial) out.push_back("serial " + lineText(*fields.serial));
  return out;
}

WriteReport writeReportOf(const PortResult& result, const WriteFields& fields) {
  WriteReport report;
  const SettingStates& states = result.settings;
  report.acknowledged = states.labels(SettingState::Acknowledged);
  report.unacknowledged = states.labels(SettingState::Unacknowledged);
  report.notSent = states.labels(SettingState::NotSent);
  // A session planned nothing only when it was asked for nothing; keep the fields then.
  if (states.settings().empty()) report.notSent = writeLabels(fields);
  if (result.status != kDone) {
    std::size_t end = result.message.size();
    // find() gives npos for an absent mark, which is larger than any size, so min() keeps the
    // whole message then. With marks present the earliest one wins: "no reply; acknowledged:
    // channel 7" leaves "no reply". unitMessage() adds the states again itself, so leaving them in
    // would list them twice.
    for (const char* mark : kStatesMarks) end = std::min(end, result.message.find(mark));
    report.reason = result.message.substr(0, end);
  }
  return report;
}

// A setting whose current value is unknown counts as different, since an empty optional never
// equals a wanted value, and so it is written. With channel 5 wanted and 5 read, the channel is
// left out; if everything matches, the result is empty.
WriteFields differingFields(const WriteFields& wanted, const ReadValues& before) {
  WriteFields out;
  if (wanted.channel && wanted.channel != before.channel) out.channel = wanted.channel;
  if (wanted.powerItem && wanted.powerItem != before.powerItem) out.powerItem = wanted.powerItem;
  if (wanted.airRate && wanted.airRate != before.airRate) out.airRate = wanted.airRate;
  if (wanted.serial && wanted.serial != before.serial) out.serial = wanted.serial;
  return out;
}

// Works out what the unit holds after the write, starting from the values before it. An
// acknowledged setting takes the written value, an unacknowledged one becomes unknown because the
// modem may or may not have applied it, and an unsent one keeps its old value. A read-back, when
// given, overrides all of that for the written settings. With 3 before and 7 written, an
// unacknowledged channel ends empty, or as 7 if 7 was read back.
ReadValues valuesAfter(const ReadValues& before, const WriteFields& written,
                       const WriteReport& report, const ReadValues* readBack) {
  ReadValues after = before;
  const auto fate = [&report](const std::string& name) {
    const auto has = [&name](const std::vector<std::string>& labels) {
      for (const auto& label : labels) {
        // The space ends the name, so a setting is not matched by a longer name that starts the
        // same.
        if (protocol::startsWith(label, name + " ")) return true;
      }
      return false;
    };
    // 'a' is acknowledged, 'u' is sent without acknowledgement, and 'n' covers every other case,
    // including a setting in none of the lists.
    return has(report.acknowledged) ? 'a' : has(report.unacknowledged) ? 'u' : 'n';
  };
  if (written.channel) {
    const char f = fate("channel");
    if (f != 'n') after.channel = f == 'a' ? written.channel : std::nullopt;
    if (f == 'a') after.frequency.reset();
    // Taken even when the read-back has no channel: a value that could not be read back is
    // recorded as unknown, not as written.
    if (readBack) after.channel = readBack->channel;
  }
  if (written.powerItem) {
    const char f = fate("power");
    if (f != 'n') after.powerItem = f == 'a' ? written.powerItem : std::nullopt;
    if (readBack) after.powerItem = readBack->powerItem;
  }
  if (written.airRate) {
    const char f = fate("air rate");
    if (f != 'n') after.airRate = f == 'a' ? written.airRate : std::nullopt;
    if (readBack) after.airRate = readBack->airRate;
  }
  if (written.serial) {
    const char f = fate("serial");
    if (f != 'n') after.serial = f == 'a' ? written.serial : std::nullopt;
    if (readBack) after.serial = readBack->serial;
  }
  return after;
}

// On success the message tells the change; on failure it gives the reason and then where each
// setting stands. It uses record.before and record.after, so both must be filled in first.
std::string unitMessage(const UnitRecord& record, const WriteReport& report, bool verified) {
  if (record.alreadySet) return "already set";
  if (record.status == kDone) {
    return "changed " + changes(record.before, record.after) +
           (verified ? "; read back and verified" : "; not read back (--no-verify)");
  }
  std::string message = report.reason;
  const bool anySetting =
      !report.acknowledged.empty() || !report.unacknowledged.empty() || !report.notSent.empty();
  // Printed even when nothing was acknowledged, as long as some setting was planned; the other two
  // lists appear only when they hold something.
  if (anySetting) message += "; acknowledged: " + joinedOrNone(report.acknowledged);
  if (!report.unacknowledged.empty()) {
    message += "; sent without acknowledgement: " + joinedOrNone(report.unacknowledged);
  }
  if (!report.notSent.empty()) message += "; not sent: " + joinedOrNone(report.notSent);
  return message;
}

// Only the port and the message go through csvField(); the other fields are joined as they stand.
// The row has no line end, which ProvisionLog::append() adds.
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
  // The separator depends on out being non-empty, so the time, the first field, must not be empty
  // or the first comma would be missing and the columns would shift.
  for (const auto& field : fields) out += (out.empty() ? "" : ",") + field;
  return out;
}

std::string unitJson(const UnitRecord& r) {
  return "{\"time\": " + jsonString(r.time) + ", \"port\": " + jsonString(r.port) +
         ", \"unit\": " + std::to_string(r.unit) + ", \"status\": " + std::to_string(r.status) +
         ", \"message\": " + jsonString(r.message) + ", \"before\": " + settingsJson(r.before) +
         ", \"after\": " + settingsJson(r.after) + "}";
}

std::string unitText(const UnitRecord& r) {
  char took[32];
  std::snprintf(took, sizeof took, "%.2f s", static_cast<double>(r.tookMs) / 1000.0);
  const std::string head = r.port + ": unit " + std::to_string(r.unit) + ": ";
  // Tested before the status, so an already set unit shows neither a status nor its message.
  if (r.alreadySet) return head + "already set (" + took + ")";
  if (r.status == kDone) return head + "done in " + took + ": " + r.message;
  return head + "FAILED (status " + std::to_string(r.status) + ") after " + took + ": " + r.message;
}

// Each record raises exactly one counter, failure first, so a failed record is never counted as
// already set and the three add up to the units seen.
void ProvisionTally::count(const UnitRecord& record) {
  if (record.status != kDone) {
    ++failed;
  } else if (record.alreadySet) {
    ++alreadySet;
  } else {
    ++done;
  }
}

std::string summaryText(const ProvisionTally& t, int notLogged) {
  const int units = t.done + t.alreadySet + t.failed;
  // The counts of zero are printed too: one finished unit gives "1 unit: 1 done, 0 already set, 0
  // failed". Only the part about the log is dropped at zero.
  return std::to_string(units) + (units == 1 ? " unit: " : " units: ") + std::to_string(t.done) +
         " done, " + std::to_string(t.alreadySet) + " already set, " + std::to_string(t.failed) +
         " failed" + (notLogged > 0 ? "; " + std::to_string(notLogged) + " not in the log" : "");
}

}  // namespace cli

/*
 * Plays a timetable of units on one shared ModemEngine, and converts a unit's settings from and to
 * flat JSON. The timetable is a single counter, nextChange_, from which changeAt() derives each
 * due time, so no list of events is stored. The engine follows the timetable only when advanceTo()
 * is called. Parsing has two stages: a small reader fills a map of typed values, then
 * parseUnitSettings() checks them against the values the modem allows.
 */
#include "engine/ProductionLine.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace sim {

namespace {

// An unknown code becomes "?", which parseUnitSettings() refuses.
const char* powerName(char code) {
  return code == '8' ? "high" : code == '5' ? "middle" : code == '1' ? "low" : "?";
}

std::optional<char> powerCodeNamed(const std::string& name) {
  if (name == "high") return '8';
  if (name == "middle") return '5';
  if (name == "low") return '1';
  return std::nullopt;
}

// A value of a flat JSON object: a string, a whole number or null.
struct FlatValue {
  // text is filled only for Text and number only for Number; otherwise they keep their defaults,
  // so kind has to be checked before a value is used.
  enum Kind { Text, Number, Null } kind = Null;
  std::string text;
  long number = 0;
};

// Reads `{"key": value, ...}` with string, whole-number and null values only.
bool parseFlatObject(const std::string& text, std::map<std::string, FlatValue>* out,
                     std::string* error) {
  // The one read position, shared by the lambdas below; an error reports where it stood when
  // reading stopped.
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  const auto fail = [&](const std::string& what) {
    *error = what + " at offset " + std::to_string(i);
    return false;
  };
  const auto readString = [&](std::string* s) {
    if (i >= text.size() || text[i] != '"') return false;
    // A string runs to the very next quote; a backslash has no special meaning.
    const std::size_t end = text.find('"', i + 1);
    if (end == std::string::npos) return false;
    *s = text.substr(i + 1, end - i - 1);
    i = end + 1;
    return true;
  };
  skip();
  if (i >= text.size() || text[i] != '{') return fail("expected an object");
  ++i;
  skip();
  // The empty object needs its own case because the loop insists on a key. For the same reason a
  // comma just before '}' is refused.
  if (i < text.size() && text[i] == '}') {
    ++i;
  } else {
    for (;;) {
      skip();
      std::string key;
      if (!readString(&key)) return fail("expected a key");
      skip();
      if (i >= text.size() || text[i] != ':') return fail("expected ':'");
      ++i;
      skip();
      FlatValue value;
      if (i < text.size() && text[i] == '"') {
        value.kind = FlatValue::Text;
        if (!readString(&value.text)) return fail("unterminated string");
      } else if (text.compare(i, 4, "null") == 0) {
        i += 4;
      } else {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // Nine digits at most, so 999999999 is the largest number and stol() cannot overflow even
        // a 32-bit long. "-1" fails here for want of a digit, while "1.5" stops at the point and
        // fails at the ',' or '}' test.
        if (i == start || i - start > 9) return fail("expected a string, a whole number or null");
        value.kind = FlatValue::Number;
        value.number = std::stol(text.substr(start, i - start));
      }
      (*out)[key] = value;
      skip();
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '}') {
        ++i;
        break;
      }
      return fail("expected ',' or '}'");
    }
  }
  skip();
  if (i != text.size()) return fail("text after the object");
  return true;
}

}  // namespace

ProductionLine::ProductionLine(ModemEngine& modem, std::vector<ModemSettings> units, int presentMs,
                               int absentMs)
    : modem_(modem), units_(std::move(units)), presentMs_(presentMs), absentMs_(absentMs) {
  // The line starts empty. Even unit 1, due at time 0, arrives only with the first advanceTo()
  // call.
  modem_.setPresent(false);
}

int64_t ProductionLine::changeAt(std::size_t change) const {
  // Two changes per unit: with presentMs 1000 and absentMs 500, changes 0, 1, 2 and 3 fall at 0,
  // 1000, 1500 and 2500.
  const int64_t unit = static_cast<int64_t>(change / 2);
  return unit * (presentMs_ + absentMs_) + (change % 2 == 1 ? presentMs_ : 0);
}

std::optional<int64_t> ProductionLine::nextChangeMs() const {
  if (nextChange_ >= 2 * units_.size()) return std::nullopt;
  return changeAt(nextChange_);
}

std::vector<LineChange> ProductionLine::advanceTo(int64_t nowMs) {
  std::vector<LineChange> changes;
  // A late call makes up for each change it missed, in order. With the times 1000 and 500, a first
  // call at 1600 returns the arrival at 0, the departure at 1000 and the arrival at 1500, each
  // stamped with its scheduled time and not with nowMs.
  while (nextChange_ < 2 * units_.size() && changeAt(nextChange_) <= nowMs) {
    LineChange change;
    change.atMs = changeAt(nextChange_);
    change.unit = static_cast<int>(nextChange_ / 2) + 1;
    change.arrives = nextChange_ % 2 == 0;
    if (change.arrives) {
      modem_.setSettings(units_[nextChange_ / 2]);
      modem_.setPresent(true);
    } else {
      modem_.setPresent(false);
    }
    // Read after the change: an arrival gives the unit's starting settings, and a departure gives
    // those still held by the engine, without a serial switch that had not been applied.
    change.settings = modem_.settings();
    changes.push_back(change);
    ++nextChange_;
  }
  return changes;
}

bool parseUnitSettings(const std::string& text, ModemSettings* settings, std::string* error) {
  // The map holds one value per key, the last one given, and yields the keys in alphabetical
  // order, so the first bad key in that order is the one reported.
  std::map<std::string, FlatValue> object;
  if (!parseFlatObject(text, &object, error)) return false;
  // Filled separately and copied to *settings only at the end, so a refused text leaves the
  // caller's settings untouched.
  ModemSettings out;
  for (const auto& [key, value] : object) {
    // key is captured as a copy by name because C++17 does not let a lambda capture a structured
    // binding directly.
    const auto refuse = [&, key = key](const std::string& expected) {
      *error = "key \"" + key + "\": expected " + expected;
      return false;
    };
    if (key == "port" || key == "frequency" || key == "status" || value.kind == FlatValue::Null) {
      continue;
    }
    if (key == "channel") {
      if (value.kind != FlatValue::Number || value.number < 1 || value.number > 16) {
        return refuse("1 to 16");
      }
      out.channel = static_cast<int>(value.number);
    } else if (key == "power") {
      // A number has an empty text, which names no power, so looking it up before the kind is
      // checked does no harm.
      const auto code = powerCodeNamed(value.text);
      if (value.kind != FlatValue::Text || !code) return refuse("\"high\", \"middle\" or \"low\"");
      out.powerCode = *code;
    } else if (key == "air_rate") {
      static const std::string rates[] = {"2400", "4800", "10K", "20K", "50K", "100K"};
      if (value.kind != FlatValue::Text ||
          std::find(std::begin(rates), std::end(rates), value.text) == std::end(rates)) {
        return refuse("\"2400\", \"4800\", \"10K\", \"20K\", \"50K\" or \"100K\"");
      }
      out.airRate = value.text;
    } else if (key == "serial_speed") {
      static const long speeds[] = {1200, 2400, 4800, 9600, 19200, 38400};
      if (value.kind != FlatValue::Number ||
          std::find(std::begin(speeds), std::end(speeds), value.number) == std::end(speeds)) {
        return refuse("1200, 2400, 4800, 9600, 19200 or 38400");
      }
      out.serialBaud = static_cast<int>(value.number);
    } else if (key == "parity") {
      if (value.kind != FlatValue::Text ||
          (value.text != "N" && value.text != "O" && value.text != "E")) {
        return refuse("\"N\", \"O\" or \"E\"");
      }
      out.parity = value.text[0];
    } else {
      *error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  *settings = out;
  return true;
}

std::string unitSettingsJson(const ModemSettings& s) {
  // The values go in without escaping, so they must contain no quotes. oasOn is not written, and a
  // unit read back from this text has it off.
  return "{\"channel\": " + std::to_string(s.channel) + ", \"power\": \"" + powerName(s.powerCode) +
         "\", \"air_rate\": \"" + s.airRate +
         "\", \"serial_speed\": " + std::to_string(s.serialBaud) + ", \"parity\": \"" +
         std::string(1, s.parity) + "\"}";
}

}  // namespace sim

#pragma once

// The modem's settings as values, shared by the sessions, the production line and the
// command line. Pure: no Qt, no I/O.
//   LineSpec          a serial speed and parity letter ("19200O")
//   WriteFields       the settings a write sends (each optional), as wire texts
//   ReadValues        the settings a modem answered (each optional)
//   parseLine()       "9600", "9600N", "19200o" ... to the speed and parity letter
//   lineText()        "19200O"
//   powerName() ...   the power items' names and codes, the air rates' spellings

#include <optional>
#include <string>

namespace production {

struct LineSpec {
  int speed = 9600;   // 1200 .. 38400
  char parity = 'N';  // 'N', 'O' or 'E'
  bool operator==(const LineSpec& o) const { return speed == o.speed && parity == o.parity; }
  bool operator!=(const LineSpec& o) const { return !(*this == o); }
};

struct WriteFields {
  std::optional<int> channel;          // 1..16
  std::optional<int> powerItem;        // 0 high, 1 middle, 2 low
  std::optional<std::string> airRate;  // "2400" .. "100K"
  std::optional<LineSpec> serial;
  bool empty() const { return !channel && !powerItem && !airRate && !serial; }
  bool operator==(const WriteFields& o) const {
    return channel == o.channel && powerItem == o.powerItem && airRate == o.airRate &&
           serial == o.serial;
  }
};

struct ReadValues {
  std::optional<int> channel;
  std::optional<std::string> frequency;  // "488.63MHz", as the modem sent it
  std::optional<int> powerItem;          // 0 high, 1 middle, 2 low
  std::optional<std::string> airRate;
  std::optional<LineSpec> serial;
};

std::optional<LineSpec> parseLine(const std::string& text);
std::string lineText(const LineSpec& line);
// "high", "middle", "low" to the power item 0, 1, 2.
std::optional<int> powerItemNamed(const std::string& name);
// The name of a power item.
std::string powerName(int item);
// A power code digit 8, 5, 1 to its item.
std::optional<int> powerItemForCode(int digit);
// "10k" and "10K" are the same rate; the wire text comes back.
std::optional<std::string> airRateNamed(const std::string& text);

}  // namespace production

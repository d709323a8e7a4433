/*
 * Turns typed or received text into the settings values and back, leaving the question of which
 * speeds, rates and power items exist to the protocol tables. Letter case is folded before each
 * lookup by name, and input the protocol rejects comes back as nullopt.
 */
#include "line/ModemValues.h"

#include <cctype>
#include <cstdlib>

#include "protocol/Commands.h"
#include "protocol/ValueTables.h"

namespace production {

std::optional<LineSpec> parseLine(const std::string& text) {
  if (text.empty()) return std::nullopt;
  LineSpec spec;
  std::string speed = text;
  const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  // The suffix is optional: "19200o" gives 19200 and 'O', while "9600" keeps the default 'N'.
  if (last == 'N' || last == 'O' || last == 'E') {
    spec.parity = last;
    speed.pop_back();
  }
  // Must come before atoi, which reports no error and returns 0 for text that is no number.
  if (!protocol::isSerialSpeedText(speed)) return std::nullopt;
  spec.speed = std::atoi(speed.c_str());
  return spec;
}

std::string lineText(const LineSpec& line) {
  return std::to_string(line.speed) + line.parity;
}

std::optional<int> powerItemNamed(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return protocol::powerItemForName(lower);
}

std::string powerName(int item) {
  if (item < 0 || item >= protocol::kPowerCount) return "?";
  return protocol::kPowers[item].name;
}

std::optional<int> powerItemForCode(int digit) {
  // Beyond 9 the sum below leaves the digit characters: 12 would become '<'.
  if (digit < 0 || digit > 9) return std::nullopt;
  return protocol::powerItemForCode(static_cast<char>('0' + digit));
}

std::optional<std::string> airRateNamed(const std::string& text) {
  std::string rate = text;
  for (char& c : rate) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!protocol::isAirRateText(rate)) return std::nullopt;
  return rate;
}

}  // namespace production

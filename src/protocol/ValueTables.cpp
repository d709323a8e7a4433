/*
 * Turns one form of a setting's value, such as a text, letter or code, into its item index. Each
 * lookup hands its table and a test to itemWhere(), so they share one search and one answer for a
 * value outside the table.
 */
#include "protocol/ValueTables.h"

namespace protocol {

namespace {

// Returns the first match, so forms must be unique within a table. Item 0 is a valid result:
// callers must test the optional, not the number.
template <typename Table, typename Matches>
std::optional<int> itemWhere(const Table& table, Matches matches) {
  for (int item = 0; item < static_cast<int>(std::size(table)); ++item)
    if (matches(table[item])) return item;
  return std::nullopt;
}

}  // namespace

std::optional<int> serialSpeedItemForBaud(int baud) {
  return itemWhere(kSerialSpeeds, [baud](const SerialSpeedValue& v) { return v.baud == baud; });
}

std::optional<int> serialSpeedItemForText(const std::string& text) {
  return itemWhere(kSerialSpeeds, [&text](const SerialSpeedValue& v) { return text == v.text; });
}

std::optional<int> serialSpeedItemForCode(int code) {
  return itemWhere(kSerialSpeeds, [code](const SerialSpeedValue& v) { return v.code == code; });
}

std::optional<int> windowSerialSpeedItemForBaud(int baud) {
  // These items count only speeds marked inWindow, so they match those of kSerialSpeeds only while
  // no earlier speed is unmarked.
  return itemWhere(kWindowSerialSpeeds,
                   [baud](const SerialSpeedValue& v) { return v.baud == baud; });
}

std::optional<int> windowSerialSpeedItemForCode(int code) {
  return itemWhere(kWindowSerialSpeeds,
                   [code](const SerialSpeedValue& v) { return v.code == code; });
}

std::optional<int> parityItemForLetter(char letter) {
  return itemWhere(kParities, [letter](const ParityValue& v) { return v.letter == letter; });
}

std::optional<int> parityItemForCode(int code) {
  // Code 0 is a real parity, none, and gives item 2.
  return itemWhere(kParities, [code](const ParityValue& v) { return v.code == code; });
}

std::optional<int> powerItemForName(const std::string& name) {
  return itemWhere(kPowers, [&name](const PowerValue& v) { return name == v.name; });
}

std::optional<int> powerItemForCode(char code) {
  // The code is the character sent, so '8' finds item 0 and the number 8 finds nothing.
  return itemWhere(kPowers, [code](const PowerValue& v) { return v.code == code; });
}

std::optional<int> airRateItemForText(const std::string& text) {
  return itemWhere(kAirRates, [&text](const AirRateValue& v) { return text == v.text; });
}

}  // namespace protocol

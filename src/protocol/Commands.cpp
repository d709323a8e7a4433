/*
 * Builds the command lines sent to a modem, each ended by a line break. Fixed commands are
 * constants, while those with a value come from functions that check it first and return nullopt
 * instead of a malformed line. Read commands and write keywords come from the field table, so a
 * change there reaches this code too.
 */
#include "protocol/Commands.h"

#include "protocol/ChannelTable.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/ValueTables.h"

namespace protocol {

const std::string kProbeCommand = "%^CTS\r\n";
// Copied from the field table during start-up, so global initialisers in other files must not
// count on these strings being ready.
const std::string kReadChannelCommand = fieldRow(Field::Channel).readCommand;
const std::string kReadPowerCommand = fieldRow(Field::Power).readCommand;
const std::string kReadAirRateCommand = fieldRow(Field::AirRate).readCommand;
const std::string kReadSerialCommand = fieldRow(Field::Serial).readCommand;
const std::string kTxTestCommand = "TXTEST\r\n";
const std::string kRxTestCommand = "RXTEST\r\n";
const std::string kFrequencyUpCommand = "LCAPDEC\r\n";
const std::string kFrequencyDownCommand = "LCAPINC\r\n";
const std::string kResetCommand = "RESET\r\n";
const std::string kOasOnCommand = "OASON\r\n";
const std::string kOasOffCommand = "OASOFF\r\n";

// Compares with the exact decimal text of each channel: "7" passes, while "07", " 7" and "17" do
// not.
bool isChannelText(const std::string& text) {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    if (text == std::to_string(channel)) return true;
  }
  return false;
}

bool isAirRateText(const std::string& text) {
  return airRateItemForText(text).has_value();
}

bool isSerialSpeedText(const std::string& text) {
  return serialSpeedItemForText(text).has_value();
}

std::optional<std::string> channelCommand(const std::string& channelText) {
  if (!isChannelText(channelText)) return std::nullopt;
  return fieldRow(Field::Channel).writeKeyword + channelText + kLineEnd;
}

// Same check as channelCommand() with another keyword: "7" gives "YCXD:7" and the line end.
std::optional<std::string> airChannelCommand(const std::string& channelText) {
  if (!isChannelText(channelText)) return std::nullopt;
  return "YCXD:" + channelText + kLineEnd;
}

std::optional<std::string> airRateCommand(const std::string& rateText) {
  if (!isAirRateText(rateText)) return std::nullopt;
  return fieldRow(Field::AirRate).writeKeyword + rateText + kLineEnd;
}

// An index outside the table, -1 included, gives nullopt, which serialCommand() then refuses.
std::optional<char> parityLetter(int selectedIndex) {
  if (selectedIndex >= 0 && selectedIndex < kParityCount) return kParities[selectedIndex].letter;
  return std::nullopt;
}

// Speed and letter follow the keyword without a separator, as in "9600N".
std::optional<std::string> serialCommand(const std::string& speedText, std::optional<char> letter) {
  if (!isSerialSpeedText(speedText) || !letter) return std::nullopt;
  return fieldRow(Field::Serial).writeKeyword + speedText + *letter + kLineEnd;
}

std::optional<char> powerCode(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= kPowerCount) return std::nullopt;
  return kPowers[itemIndex].code;
}

std::optional<std::string> powerCommand(int itemIndex) {
  const std::optional<char> code = powerCode(itemIndex);
  if (!code) return std::nullopt;
  return fieldRow(Field::Power).writeKeyword + std::string(1, *code) + kLineEnd;
}

std::optional<std::string> airPowerCommand(int itemIndex) {
  const std::optional<char> code = powerCode(itemIndex);
  if (!code) return std::nullopt;
  // The literal must become a std::string first: adding a char to a literal would move a pointer
  // instead of appending.
  return std::string("YCGL:") + *code + kLineEnd;
}

}  // namespace protocol

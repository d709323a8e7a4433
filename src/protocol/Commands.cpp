/*
 * Builds the byte strings sent to the modem, each ended by CR LF. Commands without a value are
 * constants; setting commands are composed from a list text or an item index. Values are checked
 * against the known sets before anything is composed, so an invalid one yields nullopt and no
 * partial command.
 */
#include "protocol/Commands.h"

#include "protocol/ValueTables.h"

namespace protocol {

const std::string kProbeCommand = "%^CTS\r\n";
const std::string kReadChannelCommand = "XD\r\n";
const std::string kReadPowerCommand = "GL\r\n";
const std::string kReadAirRateCommand = "KZ\r\n";
const std::string kReadSerialCommand = "CK\r\n";
const std::string kTxTestCommand = "TXTEST\r\n";
const std::string kRxTestCommand = "RXTEST\r\n";
const std::string kFrequencyUpCommand = "LCAPDEC\r\n";
const std::string kFrequencyDownCommand = "LCAPINC\r\n";
const std::string kResetCommand = "RESET\r\n";
const std::string kOasOnCommand = "OASON\r\n";
const std::string kOasOffCommand = "OASOFF\r\n";

namespace {

const char* const kLineEnd = "\r\n";

}  // namespace

// Comparing with the plain decimal form of each number refuses "01", "+1" and " 1", which a
// numeric parse could let through to the wire.
bool isChannelText(const std::string& text) {
  for (int channel = 1; channel <= 16; ++channel) {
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
  return "XD:" + channelText + kLineEnd;
}

std::optional<std::string> airChannelCommand(const std::string& channelText) {
  if (!isChannelText(channelText)) return std::nullopt;
  return "YCXD:" + channelText + kLineEnd;
}

std::optional<std::string> airRateCommand(const std::string& rateText) {
  if (!isAirRateText(rateText)) return std::nullopt;
  return "KZSULV:" + rateText + kLineEnd;
}

std::optional<char> parityLetter(int selectedIndex) {
  if (selectedIndex >= 0 && selectedIndex < kParityCount) return kParities[selectedIndex].letter;
  return std::nullopt;
}

// The letter is optional so that parityLetter()'s result can be passed straight in. "9600" with
// 'N' gives "CKSULV:9600N" and the line end.
std::optional<std::string> serialCommand(const std::string& speedText, std::optional<char> letter) {
  if (!isSerialSpeedText(speedText) || !letter) return std::nullopt;
  return "CKSULV:" + speedText + *letter + kLineEnd;
}

std::optional<char> powerCode(int itemIndex) {
  if (itemIndex < 0 || itemIndex >= kPowerCount) return std::nullopt;
  return kPowers[itemIndex].code;
}

std::optional<std::string> powerCommand(int itemIndex) {
  const std::optional<char> code = powerCode(itemIndex);
  if (!code) return std::nullopt;
  // The prefix must be a std::string: adding a char to a literal would move the pointer instead of
  // appending. Item 1 gives "GL:5" and the line end.
  return std::string("GL:") + *code + kLineEnd;
}

std::optional<std::string> airPowerCommand(int itemIndex) {
  const std::optional<char> code = powerCode(itemIndex);
  if (!code) return std::nullopt;
  return std::string("YCGL:") + *code + kLineEnd;
}

}  // namespace protocol

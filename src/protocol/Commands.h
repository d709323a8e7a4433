#pragma once

// Every command the tool sends to the modem, composed byte for byte from the texts and
// item indexes of the window's lists. Pure functions: no Qt, no I/O.

#include <optional>
#include <string>

namespace protocol {

extern const std::string kProbeCommand;          // "%^CTS\r\n"
extern const std::string kReadChannelCommand;    // "XD\r\n"
extern const std::string kReadPowerCommand;      // "GL\r\n"
extern const std::string kReadAirRateCommand;    // "KZ\r\n"
extern const std::string kReadSerialCommand;     // "CK\r\n"
extern const std::string kTxTestCommand;         // "TXTEST\r\n"
extern const std::string kRxTestCommand;         // "RXTEST\r\n"
extern const std::string kFrequencyUpCommand;    // "LCAPDEC\r\n"
extern const std::string kFrequencyDownCommand;  // "LCAPINC\r\n"
extern const std::string kResetCommand;          // "RESET\r\n"
extern const std::string kOasOnCommand;          // "OASON\r\n"
extern const std::string kOasOffCommand;         // "OASOFF\r\n"

// The values a setting command may carry; a text outside them is no valid setting.
bool isChannelText(const std::string& text);      // "1".."16"
bool isAirRateText(const std::string& text);      // "2400" "4800" "10K" "20K" "50K" "100K"
bool isSerialSpeedText(const std::string& text);  // "1200" .. "38400"

// "XD:" + channel + "\r\n"; nullopt when the text is not a channel.
std::optional<std::string> channelCommand(const std::string& channelText);
// "YCXD:" + channel + "\r\n"; nullopt when the text is not a channel.
std::optional<std::string> airChannelCommand(const std::string& channelText);
// "KZSULV:" + rate + "\r\n"; nullopt when the text is not an air rate.
std::optional<std::string> airRateCommand(const std::string& rateText);

// The parity letter of the main window's parity list's selected item (even, odd, none):
// item 0 'E', 1 'O', 2 'N'; nullopt for no selection (index -1) or any other index.
std::optional<char> parityLetter(int selectedIndex);
// "CKSULV:" + speed + letter + "\r\n"; nullopt when the speed or the letter is missing.
std::optional<std::string> serialCommand(const std::string& speedText, std::optional<char> letter);

// Power codes by item index of the power lists: 0 '8', 1 '5', 2 '1'.
std::optional<char> powerCode(int itemIndex);
// "GL:" + code + "\r\n"; nullopt for no item.
std::optional<std::string> powerCommand(int itemIndex);
// "YCGL:" + code + "\r\n"; nullopt for no item.
std::optional<std::string> airPowerCommand(int itemIndex);

}  // namespace protocol

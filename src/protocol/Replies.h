#pragma once

// Recognition of the modem's replies. A received text may hold several replies one after
// another; nextReply() recognises the first by its leading characters and says where the
// rest of the text begins. Pure functions: no Qt, no I/O.

#include <cstddef>
#include <optional>
#include <string>

namespace protocol {

enum class ReplyKind {
  LoneLf,        // the text is exactly "\n": ignored
  Ack,           // "OK\r\n"
  Not,           // "NOT\r\n"
  Detect,        // "COMISOK\r\n"
  Channel,       // "XD" + separator + channel + 11-character frequency + "\r\n"
  Power,         // "GL" + separator + code digit ... "\r\n"
  AirRate,       // "KZ" + separator + rate + "\r\n"
  Serial,        // "CK" + separator + speed + parity letter + "\r\n"
  Unrecognised,  // anything else: the whole text is shown as received data
};

struct Reply {
  ReplyKind kind = ReplyKind::Unrecognised;
  // Channel: the channel text; AirRate: the rate text; Serial: the speed text.
  std::string value;
  // Channel: the last 11 characters of the line (the whole line when it is shorter).
  std::string frequency;
  // Power: the digit at the fourth position of the text, when there is one.
  std::optional<int> powerDigit;
  // Serial: the last character of the line, when the line is not empty.
  std::optional<char> parityLetter;
  // Where the rest of the text begins (0-based), or nullopt when nothing follows.
  std::optional<std::size_t> rest;
};

Reply nextReply(const std::string& text);

// Framing of the replies as the command line reads them: whole lines ending CR LF.
inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kAckReply[] = "OK\r\n";
inline constexpr char kNotReply[] = "NOT\r\n";
inline constexpr char kDetectReply[] = "COMISOK\r\n";
inline constexpr int kDetectReplyBytes = sizeof kDetectReply - 1;
// The longer of the two answers to a setting.
inline constexpr int kSettingReplyBytes = sizeof kNotReply - 1;
// No reply is longer, so a line still coming in is cut to its newest bytes at this length.
inline constexpr std::size_t kMaxLineBytes = 256;

// Takes the first whole line, its CR LF included, out of received; nullopt while none is whole.
std::optional<std::string> takeLine(std::string& received);
// Cuts what is left of a line still coming in to its newest kMaxLineBytes.
void keepLineTail(std::string& received);

// The text made readable for the status bar: printable ASCII as it is, CR as "\r",
// LF as "\n", every other byte as "\xNN". The result is plain ASCII.
std::string visibleText(const std::string& bytes);

}  // namespace protocol

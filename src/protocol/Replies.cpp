/*
 * Splits received bytes into replies and lines. nextReply() leaves its text untouched, and a text
 * with several replies is worked through by calling it again from rest; takeLine() and
 * keepLineTail() instead shorten the buffer they are given. Field replies are told apart by the
 * prefixes in kFields, so a new row is recognised here at once, but its values need a case in the
 * switch.
 */
#include "protocol/Replies.h"

#include "protocol/Fields.h"
#include "protocol/Text.h"

namespace protocol {

namespace {

constexpr std::size_t kFrequencyLength = 11;

std::optional<std::size_t> restFrom(const std::string& text, std::size_t start) {
  if (start >= text.size()) return std::nullopt;
  return start;
}

}  // namespace

Reply nextReply(const std::string& text) {
  Reply reply;
  if (text == "\n") {
    reply.kind = ReplyKind::LoneLf;
    return reply;
  }
  const std::pair<const char*, ReplyKind> fixed[] = {
      {kAckReply, ReplyKind::Ack}, {kNotReply, ReplyKind::Not}, {kDetectReply, ReplyKind::Detect}};
  for (const auto& [whole, kind] : fixed) {
    if (startsWith(text, whole)) {
      reply.kind = kind;
      reply.rest = restFrom(text, std::char_traits<char>::length(whole));
      return reply;
    }
  }

  reply.kind = ReplyKind::Unrecognised;
  for (const FieldRow& row : kFields) {
    if (startsWith(text, row.replyPrefix)) {
      reply.kind = row.reply;
      break;
    }
  }
  if (reply.kind == ReplyKind::Unrecognised) return reply;

  // Without a CR, line stays empty, so the cases below that read it find no value.
  const std::size_t cr = text.find('\r');
  const std::string line = cr == std::string::npos ? std::string() : text.substr(0, cr);
  const std::size_t length = line.size();
  // Without a CR the next reply is looked for from the second character on.
  reply.rest = restFrom(text, cr == std::string::npos ? 1 : cr + 2);

  switch (reply.kind) {
    case ReplyKind::Channel:
      // "XD:16[494.30MHz]" has 16 characters: 16 - 3 - 11 leaves the 2 of "16".
      if (length > 3 + kFrequencyLength)
        reply.value = line.substr(3, length - 3 - kFrequencyLength);
      reply.frequency = length > kFrequencyLength ? line.substr(length - kFrequencyLength) : line;
      break;
    case ReplyKind::Power:
      // This reads text rather than line, so the digit is found even before the CR has arrived.
      if (text.size() > 3 && text[3] >= '0' && text[3] <= '9') reply.powerDigit = text[3] - '0';
      break;
    case ReplyKind::AirRate:
      if (length > 3) reply.value = line.substr(3);
      break;
    case ReplyKind::Serial:
      // "CK:9600N" has 8 characters: 8 - 4 takes the 4 of "9600" and leaves out the letter.
      if (length > 4) reply.value = line.substr(3, length - 4);
      if (length >= 1) reply.parityLetter = line.back();
      break;
    case ReplyKind::LoneLf:
    case ReplyKind::Ack:
    case ReplyKind::Not:
    case ReplyKind::Detect:
    case ReplyKind::Unrecognised:
      break;
  }
  return reply;
}

std::optional<std::string> takeLine(std::string& received) {
  const std::size_t end = received.find(kLineEnd);
  if (end == std::string::npos) return std::nullopt;
  std::string line = received.substr(0, end + 2);
  received.erase(0, end + 2);
  return line;
}

void keepLineTail(std::string& received) {
  // The cut ignores line ends, so whole lines must be taken out first.
  if (received.size() > kMaxLineBytes) received.erase(0, received.size() - kMaxLineBytes);
}

std::string visibleText(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte above 0x7F would be negative and index outside kHex.
    const unsigned char byte = static_cast<unsigned char>(c);
    // Doubling the backslash keeps a received backslash and "r" distinct from a CR.
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte >= 0x20 && byte <= 0x7E) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace protocol

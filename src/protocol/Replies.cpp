/*
 * Classifies the first reply in a received text and reports where the next one starts, so a caller
 * can step through several. Fixed replies must match including their line end, while setting
 * replies are known by two letters and have their fields cut out by position. A field that cannot
 * be cut out stays empty and the kind is kept.
 */
#include "protocol/Replies.h"

namespace protocol {

namespace {

constexpr std::size_t kFrequencyLength = 11;

// A text shorter than the prefix compares unequal, so no length check is needed first.
bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::optional<std::size_t> restFrom(const std::string& text, std::size_t start) {
  if (start >= text.size()) return std::nullopt;
  return start;
}

}  // namespace

Reply nextReply(const std::string& text) {
  Reply reply;
  // The whole text is compared: an LF with more behind it ends up as Unrecognised.
  if (text == "\n") {
    reply.kind = ReplyKind::LoneLf;
    return reply;
  }
  if (startsWith(text, "OK\r\n")) {
    reply.kind = ReplyKind::Ack;
    reply.rest = restFrom(text, 4);
    return reply;
  }
  if (startsWith(text, "NOT\r\n")) {
    reply.kind = ReplyKind::Not;
    reply.rest = restFrom(text, 5);
    return reply;
  }
  if (startsWith(text, "COMISOK\r\n")) {
    reply.kind = ReplyKind::Detect;
    reply.rest = restFrom(text, 9);
    return reply;
  }

  if (startsWith(text, "XD")) {
    reply.kind = ReplyKind::Channel;
  } else if (startsWith(text, "GL")) {
    reply.kind = ReplyKind::Power;
  } else if (startsWith(text, "KZ")) {
    reply.kind = ReplyKind::AirRate;
  } else if (startsWith(text, "CK")) {
    reply.kind = ReplyKind::Serial;
  } else {
    // rest stays nullopt here, so an unrecognised text is consumed whole.
    reply.kind = ReplyKind::Unrecognised;
    return reply;
  }

  const std::size_t cr = text.find('\r');
  const std::string line = cr == std::string::npos ? std::string() : text.substr(0, cr);
  const std::size_t length = line.size();
  // Without a CR the next reply is looked for from the second character on.
  reply.rest = restFrom(text, cr == std::string::npos ? 1 : cr + 2);

  switch (reply.kind) {
    case ReplyKind::Channel:
      // "XD:7[488.63MHz]" has 15 characters: 3 of prefix and 11 of frequency leave 1, the channel
      // "7".
      if (length > 3 + kFrequencyLength)
        reply.value = line.substr(3, length - 3 - kFrequencyLength);
      reply.frequency = length > kFrequencyLength ? line.substr(length - kFrequencyLength) : line;
      break;
    case ReplyKind::Power:
      // Read from the text and not from the line, so the digit is found even before a CR has come.
      if (text.size() > 3 && text[3] >= '0' && text[3] <= '9') reply.powerDigit = text[3] - '0';
      break;
    case ReplyKind::AirRate:
      if (length > 3) reply.value = line.substr(3);
      break;
    case ReplyKind::Serial:
      // "CK:9600N" has 8 characters, so 4 from position 3 give "9600" and the last one is the
      // parity letter.
      if (length > 4) reply.value = line.substr(3, length - 4);
      if (length >= 1) reply.parityLetter = line.back();
      break;
    default:
      break;
  }
  return reply;
}

std::string visibleText(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and index kHex
    // out of bounds.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      // Doubled so that a received backslash cannot be taken for the start of an escape.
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

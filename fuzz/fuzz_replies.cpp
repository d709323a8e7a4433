// Reply recognition on arbitrary received text: walking the replies as the interpreter does
// always moves forward and ends, every field stays inside the text, and the readable form
// is printable ASCII that can be turned back into the exact bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "protocol/Replies.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_replies: %s\n", what);
  std::abort();
}

// Lower-case digits abort, so each byte has one hex spelling; 'C' gives 2 + 10 = 12.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  check(c >= 'A' && c <= 'F', "an escape with a digit that is not upper-case hex");
  return c - 'A' + 10;
}

// Strict inverse of the readable form: it accepts an escaped backslash, \r, \n and \x with two
// digits, and aborts on other escapes. \x1B becomes 1 * 16 + 11 = 27.
std::string unescape(const std::string& shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      out += shown[i];
      continue;
    }
    check(i + 1 < shown.size(), "a lone backslash ends the readable text");
    const char c = shown[++i];
    if (c == '\\') {
      out += '\\';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else {
      // The index stands on the x here, so both digits must lie within the text before they are
      // read.
      check(c == 'x' && i + 2 < shown.size(), "an unknown escape in the readable text");
      out += static_cast<char>(hexDigit(shown[i + 1]) * 16 + hexDigit(shown[i + 2]));
      i += 2;
    }
  }
  return out;
}

bool isSubstringOf(const std::string& part, const std::string& text) {
  return part.empty() || text.find(part) != std::string::npos;
}

void checkFields(const protocol::Reply& reply, const std::string& text) {
  using protocol::ReplyKind;
  check(isSubstringOf(reply.value, text), "the value is not taken from the text");
  check(isSubstringOf(reply.frequency, text), "the frequency is not taken from the text");
  check(reply.frequency.empty() || reply.kind == ReplyKind::Channel,
        "a frequency outside a channel reply");
  if (reply.kind == ReplyKind::Channel) {
    // Without a CR the line counts as empty and so must the frequency be. A CR at index 15
    // requires 11 characters, one at index 4 only 4.
    const std::size_t cr = text.find('\r');
    const std::size_t line = cr == std::string::npos ? 0 : cr;
    check(reply.frequency.size() == std::min<std::size_t>(line, 11),
          "the frequency is not the line's last 11 characters");
  }
  if (reply.powerDigit) {
    check(reply.kind == ReplyKind::Power && *reply.powerDigit >= 0 && *reply.powerDigit <= 9,
          "a power digit that is not a digit of a power reply");
  }
  if (reply.parityLetter) check(reply.kind == ReplyKind::Serial, "a parity letter elsewhere");
  if (reply.kind == ReplyKind::LoneLf) check(text == "\n", "a lone LF that is not one");
  // Having no rest is what ends the caller's walk, so these two kinds must be the last reply
  // taken.
  if (reply.kind == ReplyKind::Unrecognised || reply.kind == ReplyKind::LoneLf) {
    check(!reply.rest, "an ending reply points at a rest");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string text = input;
  std::size_t consumed = 0;
  while (!text.empty()) {
    const protocol::Reply reply = protocol::nextReply(text);
    checkFields(reply, text);
    if (!reply.rest) break;
    check(*reply.rest > 0, "the rest does not move forward");
    // A reply that uses up the text must report no rest instead of one equal to the size. The text
    // thus shrinks on each turn but never becomes empty, and the walk ends at the break.
    check(*reply.rest < text.size(), "the rest points past the text");
    consumed += *reply.rest;
    // The text is not yet shortened here, so its part from the rest onwards is compared with the
    // input from the new total.
    check(input.compare(consumed, std::string::npos, text, *reply.rest, std::string::npos) == 0,
          "the rest is not a tail of the received text");
    text.erase(0, *reply.rest);
  }

  const std::string shown = protocol::visibleText(input);
  for (const char c : shown) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
    // 0x7E.
    check(c >= 0x20 && c <= 0x7E, "the readable text holds a byte that is not printable");
  }
  // Compared with the untouched input, because the walk above has consumed its own copy.
  check(unescape(shown) == input, "the readable text does not stand for the exact bytes");
  return 0;
}

/*
 * Checks how nextReply splits the first reply off a received text and how visibleText renders raw
 * bytes as printable ASCII. Most reply tests are tables of ReplyCase rows passed to expectReply,
 * which compares the whole result. The link between replies is rest, the offset where the next one
 * starts; walk and the random test feed the text from that offset back into nextReply until no
 * rest is given. kinds condenses such a walk into one comparable line, and unescape undoes
 * visibleText to prove that no information is lost.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "protocol/ChannelTable.h"
#include "protocol/Replies.h"

namespace protocol {
namespace {

using std::nullopt;

// Each kind needs a name of its own, because expectReply compares these names instead of the enum
// values and kinds builds its summaries from them. Without a default label, compilers that check
// switches over enums can point out a kind that has no case.
const char* kindName(ReplyKind kind) {
  switch (kind) {
    case ReplyKind::LoneLf:
      return "LoneLf";
    case ReplyKind::Ack:
      return "Ack";
    case ReplyKind::Not:
      return "Not";
    case ReplyKind::Detect:
      return "Detect";
    case ReplyKind::Channel:
      return "Channel";
    case ReplyKind::Power:
      return "Power";
    case ReplyKind::AirRate:
      return "AirRate";
    case ReplyKind::Serial:
      return "Serial";
    case ReplyKind::Unrecognised:
      return "Unrecognised";
  }
  return "?";
}

// One text and what nextReply must make of it. Rows are filled by position, so the order of the
// fields matters: a power row has to pass "" for value and frequency before it reaches its digit.
// Fields left off at the end take the defaults.
struct ReplyCase {
  std::string text;
  ReplyKind kind;
  // Offset from the start of text, so "OK\r\nOK\r\n" expects 4. nullopt means that nothing further
  // is to be read.
  std::optional<std::size_t> rest;
  std::string value = {};
  std::string frequency = {};
  // The digit as a number, not as a character. Zero is a real result ("GL:0"), distinct from
  // nullopt for a reply without a digit ("GL:x").
  std::optional<int> powerDigit = nullopt;
  // The character exactly as received, with its case kept. Even a NUL byte counts as a letter here
  // and differs from nullopt.
  std::optional<char> parityLetter = nullopt;
};

// Compares the fields a row leaves out as well, so an Ack row also asserts that there is no value,
// frequency, digit or letter. The checks are non-fatal: one bad row reports its mismatches and the
// following rows still run.
void expectReply(const ReplyCase& c) {
  SCOPED_TRACE("text \"" + visibleText(c.text) + "\"");
  const Reply reply = nextReply(c.text);
  EXPECT_STREQ(kindName(reply.kind), kindName(c.kind));
  EXPECT_EQ(reply.rest, c.rest);
  EXPECT_EQ(reply.value, c.value);
  EXPECT_EQ(reply.frequency, c.frequency);
  EXPECT_EQ(reply.powerDigit, c.powerDigit);
  EXPECT_EQ(reply.parityLetter, c.parityLetter);
}

TEST(NextReply, RecognisesTheFixedReplies) {
  // A line feed counts as LoneLf only when it is the entire text, so "\n\n" is not recognised.
  // After "OK\r\n", however, the remaining "\n" stands alone again, which is why that row has a
  // rest of 4.
  const ReplyCase cases[] = {
      {"\n", ReplyKind::LoneLf, nullopt},
      {"\n\n", ReplyKind::Unrecognised, nullopt},
      {"OK\r\n", ReplyKind::Ack, nullopt},
      {"OK\r\nOK\r\n", ReplyKind::Ack, 4},
      {"OK\r\n\n", ReplyKind::Ack, 4},
      {"NOT\r\n", ReplyKind::Not, nullopt},
      {"NOT\r\nXD:3[486.63MHz]\r\n", ReplyKind::Not, 5},
      {"COMISOK\r\n", ReplyKind::Detect, nullopt},
      {"COMISOK\r\nCOMISOK\r\n", ReplyKind::Detect, 9},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, LeavesEverythingElseUnrecognisedWithoutRest) {
  // The fixed replies must match in case, begin at the first character and end in CR and LF in
  // that order. An unrecognised text has no rest, so a valid reply behind junk is given up along
  // with it. The row starting with NUL passes its length, since a plain literal would end at that
  // byte.
  const ReplyCase cases[] = {
      {"", ReplyKind::Unrecognised, nullopt},
      {"OK", ReplyKind::Unrecognised, nullopt},
      {"OK\r", ReplyKind::Unrecognised, nullopt},
      {"OK\n\r", ReplyKind::Unrecognised, nullopt},
      {"ok\r\n", ReplyKind::Unrecognised, nullopt},
      {"NOT\r", ReplyKind::Unrecognised, nullopt},
      {"COMISOK", ReplyKind::Unrecognised, nullopt},
      {"\r\n", ReplyKind::Unrecognised, nullopt},
      {" OK\r\n", ReplyKind::Unrecognised, nullopt},
      {"xd:1[485.88MHz]\r\n", ReplyKind::Unrecognised, nullopt},
      {"X", ReplyKind::Unrecognised, nullopt},
      {"junk\r\nXD:1[485.88MHz]\r\n", ReplyKind::Unrecognised, nullopt},
      {std::string("\0OK\r\n", 5), ReplyKind::Unrecognised, nullopt},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, SplitsChannelRepliesIntoNumberAndFrequency) {
  // With L as the length of the line before the CR, the frequency is its last 11 characters and
  // the number is what lies between the third character and the frequency. "XD:7[488.63MHz]" has L
  // = 15, so the number is the single character at index 3. The separator may be anything and the
  // number is not checked against the channel range. The rest begins two past the CR: CR at 15
  // gives 17, reported only if the text goes on that far.
  const ReplyCase cases[] = {
      {"XD:7[488.63MHz]\r\n", ReplyKind::Channel, nullopt, "7", "[488.63MHz]"},
      {"XD:16[494.30MHz]\r\n", ReplyKind::Channel, nullopt, "16", "[494.30MHz]"},
      {"XD:1[485.88MHz]\r\nOK\r\n", ReplyKind::Channel, 17, "1", "[485.88MHz]"},
      {"XD=3[486.63MHz]\r\n", ReplyKind::Channel, nullopt, "3", "[486.63MHz]"},
      {"XD 3[486.63MHz]\r\n", ReplyKind::Channel, nullopt, "3", "[486.63MHz]"},
      {"XD:0[485.00MHz]\r\n", ReplyKind::Channel, nullopt, "0", "[485.00MHz]"},
      {"XD:17[495.00MHz]\r\n", ReplyKind::Channel, nullopt, "17", "[495.00MHz]"},
      {"XD:123[495.00MHz]\r\n", ReplyKind::Channel, nullopt, "123", "[495.00MHz]"},
      // L = 14: no room for a channel number.
      {"XD:[488.63MHz]\r\n", ReplyKind::Channel, nullopt, "", "[488.63MHz]"},
      // L = 12: the frequency is still the last 11 characters.
      {"XD:488.63MHz\r\n", ReplyKind::Channel, nullopt, "", "D:488.63MHz"},
      // L <= 11: the whole line.
      {"XD:5\r\n", ReplyKind::Channel, nullopt, "", "XD:5"},
      {"XD\r\n", ReplyKind::Channel, nullopt, "", "XD"},
      // No CR: the line is empty and the rest begins at the second character.
      {"XD:7[488.63MHz]", ReplyKind::Channel, 1, "", ""},
      {"XD", ReplyKind::Channel, 1, "", ""},
      // A CR at the very end: nothing follows.
      {"XD:7[488.63MHz]\r", ReplyKind::Channel, nullopt, "7", "[488.63MHz]"},
      // The byte after the CR is skipped whatever it is.
      {"XD:7[488.63MHz]\rXOK\r\n", ReplyKind::Channel, 17, "7", "[488.63MHz]"},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, ReadsEveryListedChannelBackWithItsFrequency) {
  // The result of frequencyForChannelIndex is dereferenced unchecked, so it has to exist for each
  // index below kChannelCount. Channel numbers are one higher than their index.
  for (int index = 0; index < kChannelCount; ++index) {
    const std::string channel = std::to_string(index + 1);
    const std::string frequency = *frequencyForChannelIndex(index);
    const std::string text = "XD:" + channel + frequency + "\r\n";
    SCOPED_TRACE(text);
    // Without CR and LF, a line is 3 characters of prefix, the number and 11 of frequency: 15 for
    // channels 1 to 9 (index below 9) and 16 from channel 10 on.
    EXPECT_EQ(text.size() - 2, index < 9 ? 15u : 16u);
    const Reply reply = nextReply(text);
    EXPECT_EQ(reply.kind, ReplyKind::Channel);
    EXPECT_EQ(reply.value, channel);
    EXPECT_EQ(reply.frequency, frequency);
    EXPECT_EQ(reply.rest, nullopt);
  }
}

TEST(NextReply, TakesThePowerDigitFromTheFourthCharacter) {
  // Only the character at index 3 matters; the separator before it and any text after it are
  // ignored. '/' and ':' are the ASCII neighbours of '0' and '9', so those rows pin both ends of
  // the digit range. In "GL\r\n5" index 3 holds the LF, hence no digit.
  const ReplyCase cases[] = {
      {"GL:8\r\n", ReplyKind::Power, nullopt, "", "", 8},
      {"GL:5\r\n", ReplyKind::Power, nullopt, "", "", 5},
      {"GL:1\r\n", ReplyKind::Power, nullopt, "", "", 1},
      {"GL:9\r\n", ReplyKind::Power, nullopt, "", "", 9},
      {"GL:0\r\n", ReplyKind::Power, nullopt, "", "", 0},
      {"GL#5\r\n", ReplyKind::Power, nullopt, "", "", 5},
      {"GL:5dBm\r\nOK\r\n", ReplyKind::Power, 9, "", "", 5},
      {"GL\r\n", ReplyKind::Power, nullopt},
      {"GL:\r\n", ReplyKind::Power, nullopt},
      {"GL:x\r\n", ReplyKind::Power, nullopt},
      {"GL:/\r\n", ReplyKind::Power, nullopt},
      {"GL::\r\n", ReplyKind::Power, nullopt},
      {"GL:", ReplyKind::Power, 1},
      // Without a CR the digit is still read from the text.
      {"GL:8", ReplyKind::Power, 1, "", "", 8},
      // The fourth character may lie behind the CR.
      {"GL\r\n5", ReplyKind::Power, 4},
      {"GL\r7\n", ReplyKind::Power, 4, "", "", 7},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, CutsTheRateTextFromAnAirRateReply) {
  // The value runs from index 3 to the CR, with its case kept. Without a CR the line counts as
  // empty and the rest is 1. In "KZ:10K\rOK\r\n" the CR is at 6 and the O is skipped as if it were
  // the LF, so the rest is 8 and begins at "K".
  const ReplyCase cases[] = {
      {"KZ:2400\r\n", ReplyKind::AirRate, nullopt, "2400"},
      {"KZ:100K\r\n", ReplyKind::AirRate, nullopt, "100K"},
      {"KZ:10K\r\n", ReplyKind::AirRate, nullopt, "10K"},
      {"KZ:10k\r\n", ReplyKind::AirRate, nullopt, "10k"},
      {"KZ-50K\r\n", ReplyKind::AirRate, nullopt, "50K"},
      {"KZ:10K\r\nOK\r\n", ReplyKind::AirRate, 8, "10K"},
      {"KZ:\r\n", ReplyKind::AirRate, nullopt, ""},
      {"KZ\r\n", ReplyKind::AirRate, nullopt, ""},
      {"KZ:10K", ReplyKind::AirRate, 1, ""},
      {"KZ:10K\rOK\r\n", ReplyKind::AirRate, 8, "10K"},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, SplitsASerialReplyIntoSpeedAndLetter) {
  // The last character of the line is taken as the letter, whatever it is, and the speed is what
  // stands between index 3 and that character. Short lines therefore yield ':' or 'K' as letter
  // with an empty speed. Only a missing CR leaves the letter unset.
  const ReplyCase cases[] = {
      {"CK:19200O\r\n", ReplyKind::Serial, nullopt, "19200", "", nullopt, 'O'},
      {"CK:38400E\r\n", ReplyKind::Serial, nullopt, "38400", "", nullopt, 'E'},
      {"CK:9600N\r\n", ReplyKind::Serial, nullopt, "9600", "", nullopt, 'N'},
      {"CK:9600n\r\n", ReplyKind::Serial, nullopt, "9600", "", nullopt, 'n'},
      {"CK:1200E\r\nOK\r\n", ReplyKind::Serial, 10, "1200", "", nullopt, 'E'},
      {"CK;57600X\r\n", ReplyKind::Serial, nullopt, "57600", "", nullopt, 'X'},
      {"CK:E\r\n", ReplyKind::Serial, nullopt, "", "", nullopt, 'E'},
      {"CK:\r\n", ReplyKind::Serial, nullopt, "", "", nullopt, ':'},
      {"CK\r\n", ReplyKind::Serial, nullopt, "", "", nullopt, 'K'},
      {"CK\r", ReplyKind::Serial, nullopt, "", "", nullopt, 'K'},
      {"CK:9600N", ReplyKind::Serial, 1},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

TEST(NextReply, CopesWithEveryByteValue) {
  // The lengths are given explicitly because these texts contain NUL bytes. They must count the
  // escapes as single bytes: "CK:9600\0\r\n" is 10.
  const ReplyCase cases[] = {
      {std::string("XD\0\xFF\r\n", 6), ReplyKind::Channel, nullopt, "", std::string("XD\0\xFF", 4)},
      {std::string("GL\0\xFF\r\n", 6), ReplyKind::Power, nullopt},
      {std::string("KZ:\xFF\0\r\n", 7), ReplyKind::AirRate, nullopt, std::string("\xFF\0", 2)},
      {std::string("CK:9600\0\r\n", 10), ReplyKind::Serial, nullopt, "9600", "", nullopt, '\0'},
      {"\xFF\xFE", ReplyKind::Unrecognised, nullopt},
  };
  for (const ReplyCase& c : cases) expectReply(c);
}

// Follows rest through a text the way the interpreter does, checking every step.
std::vector<Reply> walk(const std::string& text) {
  std::vector<Reply> replies;
  std::string remaining = text;
  for (;;) {
    const Reply reply = nextReply(remaining);
    replies.push_back(reply);
    if (!reply.rest) break;
    // These checks are non-fatal, so the condition below has to end the loop itself: an offset of
    // 0 would repeat the same text forever, and one beyond the end would make substr throw.
    EXPECT_GT(*reply.rest, 0u);
    EXPECT_LT(*reply.rest, remaining.size());
    if (*reply.rest == 0 || *reply.rest >= remaining.size()) break;
    remaining = remaining.substr(*reply.rest);
  }
  return replies;
}

// Gives the kinds separated by spaces, each with its value in parentheses if it has one, such as
// "AirRate(10K) Ack". Frequency, power digit and parity letter do not appear.
std::string kinds(const std::vector<Reply>& replies) {
  std::string names;
  for (const Reply& reply : replies) {
    if (!names.empty()) names += ' ';
    names += kindName(reply.kind);
    if (!reply.value.empty()) names += "(" + reply.value + ")";
  }
  return names;
}

TEST(NextReply, WalksSeveralRepliesInOneText) {
  // A walk ends at the first unrecognised piece, so the last OK behind "junk" is never reached.
  // "XD:7[488.63MHz]" without a CR leaves a rest of 1, and the walk goes on with "D:7[488.63MHz]",
  // which matches nothing.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"KZ:10K\r\nOK\r\n", "AirRate(10K) Ack"},
      {"NOT\r\nXD:3[486.63MHz]\r\n", "Not Channel(3)"},
      {"OK\r\nOK\r\n", "Ack Ack"},
      {"OK\r\nOK", "Ack Unrecognised"},
      {"OK\r\n\n", "Ack LoneLf"},
      {"COMISOK\r\nCOMISOK\r\n", "Detect Detect"},
      {"XD:1[485.88MHz]\r\nGL:8\r\nKZ:50K\r\nCK:38400E\r\n",
       "Channel(1) Power AirRate(50K) Serial(38400)"},
      {"junk\r\nXD:3[486.63MHz]\r\n", "Unrecognised"},
      {"OK\r\njunk\r\nOK\r\n", "Ack Unrecognised"},
      {"XD:7[488.63MHz]", "Channel Unrecognised"},
      {"KZ:10K\rOK\r\n", "AirRate(10K) Unrecognised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(visibleText(c.text));
    EXPECT_EQ(kinds(walk(c.text)), c.expected);
  }
}

// The generator is taken by reference so that successive calls continue one sequence; a copy would
// return the same text each time. Lengths start at 0, which brings in the empty text too.
std::string randomText(std::mt19937& rng) {
  // Mostly the characters replies are made of, so the recognised forms are reached often.
  static const std::string kAlphabet =
      std::string("XDGLKZCOMISNT:[]0123456789\r\n\r\n\r\n", 33) + std::string("\0\xFF\x7F\\ ", 5);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kAlphabet.size()) - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  // About one byte in ten is drawn from all 256 values, the others from the alphabet, where CR and
  // LF are repeated to make line ends frequent.
  std::bernoulli_distribution wild(0.1);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    text += wild(rng) ? static_cast<char>(anyByte(rng)) : kAlphabet[pick(rng)];
  }
  return text;
}

TEST(NextReply, AlwaysTerminatesOnArbitraryBytes) {
  std::mt19937 rng(20240611u);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = randomText(rng);
    // Offset into the whole text, whereas rest counts from the start of the piece passed to
    // nextReply. The two must be added before comparing with the size.
    std::size_t position = 0;
    std::size_t steps = 0;
    for (;;) {
      const Reply reply = nextReply(text.substr(position));
      ++steps;
      if (!reply.rest) break;
      ASSERT_GT(*reply.rest, 0u) << visibleText(text);
      ASSERT_LT(position + *reply.rest, text.size()) << visibleText(text);
      position += *reply.rest;
    }
    // Each step but the last moves at least one byte forward and stays inside the text, so a text
    // of n bytes allows at most n steps. The extra one is for the empty text, which still takes a
    // single call.
    ASSERT_LE(steps, text.size() + 1) << visibleText(text);
  }
}

TEST(VisibleText, EscapesControlAndNonAsciiBytes) {
  // Space and '~' are the ends of the printable range and stay as they are. A backslash is
  // doubled, so the four characters "\x41" cannot be mistaken for an escaped byte. Only CR and LF
  // have short forms; a tab becomes \x09. Non-ASCII text is escaped byte by byte, three escapes
  // for the last row.
  const struct {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"OK\r\n", "OK\\r\\n"},
      {"XD:7[488.63MHz]", "XD:7[488.63MHz]"},
      {" ~", " ~"},
      {"a\\b", "a\\\\b"},
      {"\\x41", "\\\\x41"},
      {std::string("\0\x01\t\x1F\x7F\x80\xFF", 7), "\\x00\\x01\\x09\\x1F\\x7F\\x80\\xFF"},
      {"偶", "\\xE5\\x81\\xB6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(visibleText(c.bytes), c.expected);
  }
}

// Reverses the escaping; a result differing from the original would show an ambiguity.
std::string unescape(const std::string& visible) {
  std::string bytes;
  for (std::size_t i = 0; i < visible.size(); ++i) {
    if (visible[i] != '\\') {
      bytes += visible[i];
      continue;
    }
    // at throws if the backslash is the last character, so a cut-off escape fails the test instead
    // of reading past the end.
    const char kind = visible.at(++i);
    if (kind == '\\') {
      bytes += '\\';
    } else if (kind == 'r') {
      bytes += '\r';
    } else if (kind == 'n') {
      bytes += '\n';
    } else if (kind == 'x') {
      // Exactly two hex digits belong to an escape, so a digit that follows stays ordinary text.
      // Moving i by 2 leaves it on the second digit, and the loop steps over that.
      bytes += static_cast<char>(std::stoi(visible.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      ADD_FAILURE() << "unknown escape " << kind;
    }
  }
  return bytes;
}

TEST(VisibleText, IsPrintableAsciiAndReversible) {
  std::mt19937 rng(7u);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    // Lengths cycle through 0 to 31. Getting the same bytes back from unescape shows that no two
    // inputs share a visible form.
    std::string bytes;
    for (int n = round % 32; n > 0; --n) bytes += static_cast<char>(anyByte(rng));
    const std::string visible = visibleText(bytes);
    for (const char c : visible) {
      // Works for signed and unsigned char: a byte from 0x80 up is either negative and fails the
      // lower bound, or fails the upper one.
      ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<int>(c);
    }
    ASSERT_EQ(unescape(visible), bytes) << visible;
  }
}

}  // namespace
}  // namespace protocol

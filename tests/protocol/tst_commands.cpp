/*
 * Checks, byte for byte, the command lines built for the modem and the channel frequencies kept
 * beside them. The builders take the text or the list index of a choice and return an optional: a
 * complete line ending in CR LF, or nothing when the choice is not on its list, so a caller has no
 * malformed line to send. Channel and power each have a local form and an air form, which take the
 * same input and differ by the prefix YC.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/ChannelTable.h"
#include "protocol/Commands.h"
#include "support/ChannelBand.h"

namespace protocol {
namespace {

TEST(FixedCommands, AreExactBytes) {
  struct Case {
    const std::string& command;
    const char* expected;
    // Counted separately from the text, so a slip made alike in the constant and in expected still
    // shows: TXTEST is 6 characters, and CR LF makes 8.
    std::size_t length;
  };
  const Case cases[] = {
      {kProbeCommand, "%^CTS\r\n", 7},           {kReadChannelCommand, "XD\r\n", 4},
      {kReadPowerCommand, "GL\r\n", 4},          {kReadAirRateCommand, "KZ\r\n", 4},
      {kReadSerialCommand, "CK\r\n", 4},         {kTxTestCommand, "TXTEST\r\n", 8},
      {kRxTestCommand, "RXTEST\r\n", 8},         {kFrequencyUpCommand, "LCAPDEC\r\n", 9},
      {kFrequencyDownCommand, "LCAPINC\r\n", 9}, {kResetCommand, "RESET\r\n", 7},
      {kOasOnCommand, "OASON\r\n", 7},           {kOasOffCommand, "OASOFF\r\n", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.command, c.expected);
    EXPECT_EQ(c.command.size(), c.length);
  }
}

TEST(ChannelCommands, EveryChannelIsKeywordNumberCrLf) {
  for (int channel = 1; channel <= 16; ++channel) {
    const std::string text = std::to_string(channel);
    SCOPED_TRACE(text);
    ASSERT_TRUE(isChannelText(text));
    const std::optional<std::string> local = channelCommand(text);
    const std::optional<std::string> air = airChannelCommand(text);
    // Both must hold a value before they are dereferenced below, since reading an empty optional
    // this way is undefined.
    ASSERT_TRUE(local && air);
    EXPECT_EQ(*local, "XD:" + text + "\r\n");
    EXPECT_EQ(*air, "YCXD:" + text + "\r\n");
    // XD: takes 3 bytes and CR LF 2, so channel 5 gives 6 and channel 12 gives 7; the air form is
    // 2 longer for YC.
    EXPECT_EQ(local->size(), channel <= 9 ? 6u : 7u);
    EXPECT_EQ(air->size(), channel <= 9 ? 8u : 9u);
  }
  EXPECT_EQ(channelCommand("1"), std::optional<std::string>("XD:1\r\n"));
  EXPECT_EQ(channelCommand("16"), std::optional<std::string>("XD:16\r\n"));
}

TEST(ChannelCommands, RejectTextsThatAreNoChannel) {
  // A channel must be in its one exact decimal form, with no sign, blank or leading zero. The last
  // entry is built with a length of 2 to keep its NUL; as a plain literal it would shrink to 1, a
  // valid channel.
  const std::string invalid[] = {"",   "0",   "17", "01",  " 1",  "1 ",  "+1",
                                 "-1", "1\r", "a",  "100", "016", "1.0", std::string("1\0", 2)};
  for (const std::string& text : invalid) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(isChannelText(text));
    EXPECT_EQ(channelCommand(text), std::nullopt);
    EXPECT_EQ(airChannelCommand(text), std::nullopt);
  }
}

TEST(AirRateCommands, CarryTheRateText) {
  const struct {
    const char* rate;
    const char* expected;
    std::size_t length;
  } cases[] = {
      {"2400", "KZSULV:2400\r\n", 13}, {"4800", "KZSULV:4800\r\n", 13},
      {"10K", "KZSULV:10K\r\n", 12},   {"20K", "KZSULV:20K\r\n", 12},
      {"50K", "KZSULV:50K\r\n", 12},   {"100K", "KZSULV:100K\r\n", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::optional<std::string> command = airRateCommand(c.rate);
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, c.expected);
    EXPECT_EQ(command->size(), c.length);
  }
  // The match is by exact text: 10k fails on its case and 100 lacks its K. A rate that already
  // carries CR LF is refused too, as the builder adds its own.
  for (const char* rate : {"", "10k", "100k", "9600", "100", "1K", " 10K", "10K\r\n"}) {
    SCOPED_TRACE(rate);
    EXPECT_FALSE(isAirRateText(rate));
    EXPECT_EQ(airRateCommand(rate), std::nullopt);
  }
}

TEST(ParityLetter, ComesFromTheSelectedItemAlone) {
  const struct {
    int index;
    std::optional<char> expected;
  } cases[] = {
      {0, 'E'}, {1, 'O'}, {2, 'N'}, {-1, std::nullopt}, {3, std::nullopt}, {-2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index));
    EXPECT_EQ(parityLetter(c.index), c.expected);
  }
}

TEST(SerialCommands, JoinSpeedAndLetter) {
  const struct {
    const char* speed;
    char letter;
    const char* expected;
    // CKSULV: is 7 bytes, speed and letter together 5 or 6, CR LF 2: 38400E gives 15 and 9600N
    // gives 14.
    std::size_t length;
  } cases[] = {
      {"38400", 'E', "CKSULV:38400E\r\n", 15}, {"19200", 'O', "CKSULV:19200O\r\n", 15},
      {"9600", 'N', "CKSULV:9600N\r\n", 14},   {"1200", 'E', "CKSULV:1200E\r\n", 14},
      {"2400", 'O', "CKSULV:2400O\r\n", 14},   {"4800", 'N', "CKSULV:4800N\r\n", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::optional<std::string> command = serialCommand(c.speed, c.letter);
    ASSERT_TRUE(command);
    EXPECT_EQ(*command, c.expected);
    EXPECT_EQ(command->size(), c.length);
  }
  EXPECT_EQ(serialCommand("9600", parityLetter(2)), std::optional<std::string>("CKSULV:9600N\r\n"));
}

TEST(SerialCommands, NeedAListedSpeedAndALetter) {
  EXPECT_EQ(serialCommand("9600", std::nullopt), std::nullopt);
  // The letter is passed on as an optional, so a parity index off the list ends as no command
  // without a check in between.
  EXPECT_EQ(serialCommand("9600", parityLetter(-1)), std::nullopt);
  // Speeds are matched as text, not as numbers: 09600 equals a listed speed in value but is still
  // refused.
  for (const char* speed : {"", "600", "57600", "115200", "9600 ", "09600"}) {
    SCOPED_TRACE(speed);
    EXPECT_FALSE(isSerialSpeedText(speed));
    EXPECT_EQ(serialCommand(speed, 'E'), std::nullopt);
  }
}

TEST(PowerCommands, FollowTheItemIndex) {
  const struct {
    int index;
    char code;
    const char* local;
    const char* air;
  } cases[] = {
      {0, '8', "GL:8\r\n", "YCGL:8\r\n"},
      {1, '5', "GL:5\r\n", "YCGL:5\r\n"},
      {2, '1', "GL:1\r\n", "YCGL:1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(powerCode(c.index), std::optional<char>(c.code));
    EXPECT_EQ(powerCommand(c.index), std::optional<std::string>(c.local));
    EXPECT_EQ(airPowerCommand(c.index), std::optional<std::string>(c.air));
  }
  // 8 is the code for index 0 but no index itself, so a code passed by mistake is refused.
  for (int index : {-1, 3, 8, -100}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(powerCode(index), std::nullopt);
    EXPECT_EQ(powerCommand(index), std::nullopt);
    EXPECT_EQ(airPowerCommand(index), std::nullopt);
  }
}

TEST(ChannelTable, HoldsTheSixteenFrequencies) {
  // The index is the channel number less one: index 6 holds 488.63MHz, the frequency of channel 7.
  const char* const expected[kChannelCount] = {
      "[485.88MHz]", "[486.23MHz]", "[486.63MHz]", "[487.24MHz]", "[487.71MHz]", "[488.10MHz]",
      "[488.63MHz]", "[489.32MHz]", "[490.07MHz]", "[490.50MHz]", "[491.29MHz]", "[491.63MHz]",
      "[492.33MHz]", "[492.86MHz]", "[493.68MHz]", "[494.30MHz]"};
  for (int index = 0; index < kChannelCount; ++index) {
    SCOPED_TRACE(index);
    const std::optional<std::string> frequency = frequencyForChannelIndex(index);
    ASSERT_TRUE(frequency);
    EXPECT_EQ(*frequency, expected[index]);
    EXPECT_EQ(frequency->size(), 11u);
  }
  // 16 is a valid channel number but lies one past the last index, 15.
  for (int index : {-1, 16, 17, -100}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(frequencyForChannelIndex(index), std::nullopt);
  }
}

TEST(ChannelTable, FrequenciesClimbWithTheChannelWithinTheBand) {
  std::vector<std::string> texts;
  // value_or keeps one entry per channel and avoids dereferencing an empty optional if a frequency
  // is absent.
  for (int index = 0; index < kChannelCount; ++index)
    texts.push_back(frequencyForChannelIndex(index).value_or(""));
  // Also pins kChannelCount, which sets the length of the loop above, to 16.
  EXPECT_EQ(texts.size(), 16u);
  expectFrequenciesClimbWithinTheBand(texts);
}

}  // namespace
}  // namespace protocol

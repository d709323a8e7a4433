#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

// The modem's band: channel 1 at 485.88 MHz up to channel 16 at 494.30 MHz, in hundredths.
constexpr int kBandLowHundredths = 48588;
constexpr int kBandHighHundredths = 49430;

// "[488.63MHz]" to 48863; nullopt for any other shape.
inline std::optional<int> frequencyHundredths(const std::string& text) {
  if (text.size() != 11 || text[0] != '[' || text[4] != '.' || text.substr(7) != "MHz]")
    return std::nullopt;
  int value = 0;
  for (int i : {1, 2, 3, 5, 6}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A channel table's texts, channel 1 first: each a frequency inside the band, each above the
// one before. A slip in typing a row breaks one of these whatever the test's own copy says.
inline void expectFrequenciesClimbWithinTheBand(const std::vector<std::string>& texts) {
  std::optional<int> previous;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "channel " << i + 1 << " " << texts[i]);
    const std::optional<int> frequency = frequencyHundredths(texts[i]);
    ASSERT_TRUE(frequency.has_value());
    EXPECT_GE(*frequency, kBandLowHundredths);
    EXPECT_LE(*frequency, kBandHighHundredths);
    if (previous) {
      EXPECT_GT(*frequency, *previous);
    }
    previous = frequency;
  }
}

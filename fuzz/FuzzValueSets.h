#pragma once

// The value sets the fuzz targets pick from and check against, spelled out here instead of
// taken from the protocol's tables, so that a table that drifts is caught rather than
// followed; a test holds them equal to the tables.

#include <array>

namespace fuzzValues {

inline constexpr int kChannelCount = 16;
inline constexpr std::array<char, 3> kPowerCodes = {'8', '5', '1'};  // high, middle, low
inline constexpr std::array<const char*, 6> kAirRates = {"2400", "4800", "10K",
                                                         "20K",  "50K",  "100K"};
inline constexpr std::array<int, 6> kSerialSpeeds = {1200, 2400, 4800, 9600, 19200, 38400};
inline constexpr std::array<char, 3> kParities = {'E', 'O', 'N'};

}  // namespace fuzzValues

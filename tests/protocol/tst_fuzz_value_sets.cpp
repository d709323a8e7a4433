/*
 * Compares the value sets that the fuzz targets use with the protocol's own tables, entry by
 * entry, so that a change to one side alone fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "FuzzValueSets.h"
#include "protocol/ChannelTable.h"
#include "protocol/ValueTables.h"

// The fuzz targets spell their value sets out themselves; they must be the tables' sets.
TEST(FuzzValueSets, AreTheProtocolsTablesInTheirOrder) {
  EXPECT_EQ(fuzzValues::kChannelCount, protocol::kChannelCount);
  // The sizes must match before the loop, which reads both sets with one index and would run past
  // the end of a shorter table.
  ASSERT_EQ(fuzzValues::kPowerCodes.size(), std::size(protocol::kPowers));
  for (std::size_t item = 0; item < fuzzValues::kPowerCodes.size(); ++item)
    EXPECT_EQ(fuzzValues::kPowerCodes[item], protocol::kPowers[item].code) << item;
  ASSERT_EQ(fuzzValues::kAirRates.size(), std::size(protocol::kAirRates));
  // Building a std::string makes this a comparison of the characters, whichever type the entries
  // have.
  for (std::size_t item = 0; item < fuzzValues::kAirRates.size(); ++item)
    EXPECT_EQ(std::string(fuzzValues::kAirRates[item]), protocol::kAirRates[item].text) << item;
  ASSERT_EQ(fuzzValues::kSerialSpeeds.size(), std::size(protocol::kSerialSpeeds));
  for (std::size_t item = 0; item < fuzzValues::kSerialSpeeds.size(); ++item)
    EXPECT_EQ(fuzzValues::kSerialSpeeds[item], protocol::kSerialSpeeds[item].baud) << item;
  ASSERT_EQ(fuzzValues::kParities.size(), std::size(protocol::kParities));
  for (std::size_t item = 0; item < fuzzValues::kParities.size(); ++item)
    EXPECT_EQ(fuzzValues::kParities[item], protocol::kParities[item].letter) << item;
}

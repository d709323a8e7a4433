/*
 * Checks the tables of serial speeds, parities, powers and air rates against the serial library's
 * codes and against their own lookup functions. An item is an index into its table; each lookup
 * must turn a form from the table back into that index and report anything else as having no item.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/ValueTables.h"
#include "serial/SerialLibrary.h"

using namespace protocol;

TEST(ValueTables, SerialCodesAreTheSerialLibrarysOwn) {
  // Listed in table order, because the loops compare entry by entry; a reordered table needs the
  // same change here.
  const int speedCodes[] = {kB1200, kB2400, kB4800, kB9600, kB19200, kB38400};
  const int parityCodes[] = {kParityEven, kParityOdd, kParityNone};
  // Fatal on purpose: the loops below index the two lists above by these counts and would run past
  // their ends if a table grew.
  ASSERT_EQ(kSerialSpeedCount, 6);
  ASSERT_EQ(kParityCount, 3);
  for (int item = 0; item < kSerialSpeedCount; ++item) {
    EXPECT_EQ(kSerialSpeeds[item].code, speedCodes[item]) << kSerialSpeeds[item].text;
    EXPECT_EQ(std::to_string(kSerialSpeeds[item].baud), kSerialSpeeds[item].text);
  }
  for (int item = 0; item < kParityCount; ++item)
    EXPECT_EQ(kParities[item].code, parityCodes[item]) << kParities[item].letter;
}

TEST(ValueTables, EveryFormLeadsBackToItsItem) {
  for (int item = 0; item < kSerialSpeedCount; ++item) {
    const SerialSpeedValue& v = kSerialSpeeds[item];
    EXPECT_EQ(serialSpeedItemForBaud(v.baud), item);
    EXPECT_EQ(serialSpeedItemForText(v.text), item);
    EXPECT_EQ(serialSpeedItemForCode(v.code), item);
  }
  for (int item = 0; item < kParityCount; ++item) {
    EXPECT_EQ(parityItemForLetter(kParities[item].letter), item);
    EXPECT_EQ(parityItemForCode(kParities[item].code), item);
  }
  for (int item = 0; item < kPowerCount; ++item) {
    EXPECT_EQ(powerItemForName(kPowers[item].name), item);
    EXPECT_EQ(powerItemForCode(kPowers[item].code), item);
  }
  for (int item = 0; item < kAirRateCount; ++item)
    EXPECT_EQ(airRateItemForText(kAirRates[item].text), item);
}

TEST(ValueTables, FormsOutsideTheSetsHaveNoItem) {
  // Lookups are exact. "09600" fails although it equals a listed speed as a number, letters and
  // names must match in case, and kParitySpace has a code in the library but no item here.
  EXPECT_FALSE(serialSpeedItemForBaud(57600));
  EXPECT_FALSE(serialSpeedItemForText("09600"));
  EXPECT_FALSE(serialSpeedItemForText(""));
  EXPECT_FALSE(serialSpeedItemForCode(8));
  EXPECT_FALSE(parityItemForLetter('n'));
  EXPECT_FALSE(parityItemForLetter('S'));
  EXPECT_FALSE(parityItemForCode(kParitySpace));
  EXPECT_FALSE(powerItemForName("HIGH"));
  EXPECT_FALSE(powerItemForCode('9'));
  EXPECT_FALSE(airRateItemForText("10k"));
  EXPECT_FALSE(airRateItemForText("9600"));
}

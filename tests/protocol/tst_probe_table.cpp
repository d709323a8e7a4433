/*
 * Checks the table of 18 probes, which pairs six serial speeds with three parities, and the two
 * lookups that run through it in opposite directions: from a probe's number to its row, and from a
 * speed and parity item to the number. Probes count from 1 but list items from 0. Both lookups
 * return an empty optional for input outside the table. The tests compare the literal rows first,
 * then coverage, numbering and limits.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "protocol/ProbeTable.h"

namespace protocol {
namespace {

constexpr int kEven = 24;
constexpr int kOdd = 8;
constexpr int kNone = 0;

TEST(ProbeTable, MatchesTheEighteenCombinations) {
  const Probe expected[kProbeCount] = {
      {1, 0, 0, 7, kEven},   {2, 0, 1, 7, kOdd},    {3, 0, 2, 7, kNone},   {4, 1, 0, 9, kEven},
      {5, 1, 1, 9, kOdd},    {6, 1, 2, 9, kNone},   {7, 2, 0, 10, kEven},  {8, 2, 1, 10, kOdd},
      {9, 2, 2, 10, kNone},  {10, 3, 0, 12, kEven}, {11, 3, 1, 12, kOdd},  {12, 3, 2, 12, kNone},
      {13, 4, 0, 13, kEven}, {14, 4, 1, 13, kOdd},  {15, 4, 2, 13, kNone}, {16, 5, 0, 14, kEven},
      {17, 5, 1, 14, kOdd},  {18, 5, 2, 14, kNone},
  };
  // Each row is checked both ways, so the two lookups cannot drift apart.
  for (const Probe& row : expected) {
    SCOPED_TRACE(row.index);
    const std::optional<Probe> probe = probeByIndex(row.index);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->index, row.index);
    EXPECT_EQ(probe->speedItem, row.speedItem);
    EXPECT_EQ(probe->parityItem, row.parityItem);
    EXPECT_EQ(probe->baudCode, row.baudCode);
    EXPECT_EQ(probe->parityCode, row.parityCode);
    EXPECT_EQ(probeIndexFor(row.speedItem, row.parityItem), std::optional<int>(row.index));
  }
}

TEST(ProbeTable, TheEighteenProbesCoverEachSpeedAndParityExactlyOnce) {
  const int speedCodes[] = {7, 9, 10, 12, 13, 14};  // 1200, 2400, 4800, 9600, 19200, 38400
  const int parityCodes[] = {kEven, kOdd, kNone};
  std::map<std::pair<int, int>, int> lines;  // (speed code, parity code) -> probes with it
  std::map<std::pair<int, int>, int> items;  // (speed item, parity item) -> probes with it
  // Collects the distinct codes seen for each item: speed item 3 meets code 12 three times, which
  // leaves a set of one.
  std::map<int, std::set<int>> codesOfSpeedItem;
  std::map<int, std::set<int>> codesOfParityItem;
  for (int index = 1; index <= kProbeCount; ++index) {
    const std::optional<Probe> probe = probeByIndex(index);
    ASSERT_TRUE(probe) << index;
    ++lines[{probe->baudCode, probe->parityCode}];
    ++items[{probe->speedItem, probe->parityItem}];
    codesOfSpeedItem[probe->speedItem].insert(probe->baudCode);
    codesOfParityItem[probe->parityItem].insert(probe->parityCode);
  }
  for (int speed : speedCodes) {
    for (int parity : parityCodes) {
      SCOPED_TRACE(testing::Message() << "speed code " << speed << ", parity code " << parity);
      // Indexing the map adds a zero for a pair that no probe has, so a gap fails here as 0
      // against 1.
      EXPECT_EQ(lines[std::make_pair(speed, parity)], 1);
    }
  }
  // By now the map holds all 18 expected pairs, so a larger size can only come from a pair outside
  // them.
  EXPECT_EQ(lines.size(), 18u) << "no probe has a line outside the six speeds and three parities";
  EXPECT_EQ(items.size(), 18u) << "each pair of list items has its own probe";
  // A list item stands for one speed or parity wherever it appears.
  for (const auto& [item, codes] : codesOfSpeedItem) EXPECT_EQ(codes.size(), 1u) << item;
  for (const auto& [item, codes] : codesOfParityItem) EXPECT_EQ(codes.size(), 1u) << item;
}

TEST(ProbeTable, IndexIsThreeTimesSpeedPlusParityPlusOne) {
  for (int speed = 0; speed < 6; ++speed) {
    for (int parity = 0; parity < 3; ++parity) {
      SCOPED_TRACE(testing::Message() << speed << "," << parity);
      // Parity runs fastest: speed 5 with parity 2 gives 15 + 2 + 1 = 18, the last probe.
      EXPECT_EQ(probeIndexFor(speed, parity), std::optional<int>(3 * speed + parity + 1));
    }
  }
  EXPECT_EQ(probeIndexFor(3, 2), std::optional<int>(12));  // 9600, none: the dialog's default
}

TEST(ProbeTable, RejectsValuesOutsideTheLists) {
  // Numbering starts at 1, so 0 is already outside, as is 19, one past the end.
  for (int index : {0, 19, -1, 100}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(probeByIndex(index).has_value());
  }
  // Each item needs its own range check, not just the result: speed 0 with parity 3 would compute
  // to 4, the valid number of speed 1 with parity 0.
  const int outside[][2] = {{-1, 0}, {6, 0}, {0, 3}, {0, -1}, {-1, -1}, {6, 3}};
  for (const auto& items : outside) {
    SCOPED_TRACE(testing::Message() << items[0] << "," << items[1]);
    EXPECT_EQ(probeIndexFor(items[0], items[1]), std::nullopt);
  }
}

}  // namespace
}  // namespace protocol

/*
 * Checks that the protocol's field table, its key lookup and its line framing agree with one
 * another. The table tests walk kFields: replies composed from the value tables go through
 * nextReply, and what comes back is compared with the columns of the row. The framing test works
 * on a single buffer, which takeLine shortens from the front and keepLineTail cuts to its newest
 * bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "protocol/ChannelTable.h"
#include "protocol/Commands.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/ValueTables.h"

using namespace protocol;

namespace {

// Every reply the modem can give to a field's read, composed from the value tables.
std::vector<std::string> repliesTo(Field field) {
  std::vector<std::string> replies;
  const std::string head = std::string(fieldRow(field).replyPrefix) + ":";
  // A field without a case here yields no replies; the longest length measured for it then stays 0
  // and is compared with the row's longestReplyBytes.
  switch (field) {
    case Field::Channel:
      // Replies number channels from 1 while the table counts from 0, so item 0 is sent as "1" and
      // its frequency. The dereference relies on a frequency for each index below kChannelCount.
      for (int item = 0; item < kChannelCount; ++item)
        replies.push_back(head + std::to_string(item + 1) + *frequencyForChannelIndex(item) +
                          kLineEnd);
      break;
    case Field::Power:
      for (const PowerValue& power : kPowers) replies.push_back(head + power.code + kLineEnd);
      break;
    case Field::AirRate:
      for (const AirRateValue& rate : kAirRates) replies.push_back(head + rate.text + kLineEnd);
      break;
    case Field::Serial:
      // Speed and parity share one reply with nothing between them, so each pairing is composed.
      for (const SerialSpeedValue& speed : kSerialSpeeds)
        for (const ParityValue& parity : kParities)
          replies.push_back(head + speed.text + parity.letter + kLineEnd);
      break;
  }
  return replies;
}

}  // namespace

TEST(FieldTable, EachReplyIsRecognisedAsItsFieldsAndTheLongestIsTheTablesOwn) {
  for (const FieldRow& row : kFields) {
    std::size_t longest = 0;
    for (const std::string& reply : repliesTo(row.field)) {
      const Reply recognised = nextReply(reply);
      EXPECT_EQ(recognised.kind, row.reply) << reply;
      EXPECT_FALSE(recognised.rest) << reply;
      EXPECT_EQ(fieldOfReply(recognised.kind), row.field) << reply;
      longest = std::max(longest, reply.size());
    }
    // The measured length includes the line end, and a row that claims too much fails just like
    // one that claims too little.
    EXPECT_EQ(static_cast<int>(longest), row.longestReplyBytes) << row.name;
  }
}

TEST(FieldTable, ReadCommandsAreThePrefixesAndEveryFieldHasItsOwnRow) {
  std::set<std::string> prefixes;
  for (const FieldRow& row : kFields) {
    // Comparing addresses shows that the lookup returns this very entry, so a second row for the
    // same field would fail.
    EXPECT_EQ(&fieldRow(row.field), &row) << row.name;
    EXPECT_EQ(std::string(row.readCommand), std::string(row.replyPrefix) + kLineEnd);
    EXPECT_TRUE(prefixes.insert(row.replyPrefix).second) << row.replyPrefix;
    for (const char* fixed : {kAckReply, kNotReply, kDetectReply})
      EXPECT_NE(nextReply(fixed).kind, row.reply) << row.name;
  }
  EXPECT_EQ(kReadChannelCommand, "XD\r\n");
  EXPECT_EQ(kReadSerialCommand, "CK\r\n");
  EXPECT_FALSE(fieldOfReply(ReplyKind::Ack));
}

TEST(FieldTable, WritesSerialLastAndEveryOtherWrittenFieldBefore) {
  const std::vector<Field> order = writeOrder();
  ASSERT_EQ(order,
            (std::vector<Field>{Field::Channel, Field::Power, Field::AirRate, Field::Serial}));
  std::set<int> places;
  for (const FieldRow& row : kFields) {
    // A keyword and a positive place go together: a field has both or is not written.
    EXPECT_EQ(row.writeKeyword != nullptr, row.writePlace > 0) << row.name;
    if (row.writePlace > 0) {
      EXPECT_TRUE(places.insert(row.writePlace).second) << row.name;
    }
  }
}

TEST(FieldTable, KeysNameTheirFieldOnceInTheDocumentedOrder) {
  std::vector<std::string> keys;
  for (const FieldRow& row : kFields) {
    for (int index = 0; index < row.keyCount; ++index) {
      keys.push_back(row.keys[index].key);
      const auto named = fieldOfKey(row.keys[index].key);
      ASSERT_TRUE(named) << row.keys[index].key;
      EXPECT_EQ(named->field, row.field);
      // The index counts within the field's own keys and starts from 0 again in each row.
      EXPECT_EQ(named->keyIndex, index);
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"channel", "frequency", "power", "air_rate",
                                            "serial_speed", "parity"}));
  EXPECT_FALSE(fieldOfKey("port"));
  EXPECT_FALSE(fieldOfKey("status"));
}

TEST(ReplyFraming, TakesWholeLinesAndKeepsTheNewestBytesOfAnUnfinishedOne) {
  std::string received = "OK\r\nXD:1[485.88MHz]\r\nGL";
  EXPECT_EQ(takeLine(received), "OK\r\n");
  EXPECT_EQ(takeLine(received), "XD:1[485.88MHz]\r\n");
  EXPECT_FALSE(takeLine(received));
  EXPECT_EQ(received, "GL");
  // The buffer holds kMaxLineBytes + 11 bytes, so the oldest 11 go, the CR among them.
  received = "\r" + std::string(kMaxLineBytes + 10, 'x');
  keepLineTail(received);
  EXPECT_EQ(received, std::string(kMaxLineBytes, 'x'));
  received += "\r\n";
  // The line end counts towards the size of a taken line, hence the 2 on top of the limit.
  EXPECT_EQ(takeLine(received)->size(), kMaxLineBytes + 2);
  std::string lone = "\n\r";
  EXPECT_FALSE(takeLine(lone)) << "CR LF in this order ends a line";
}

/*
 * Checks which settings the simulator accepts along three routes: command lines given to the
 * engine, JSON objects parsed for production line units, and a unit's JSON read back by the
 * settings file reader. The protocol tables are first turned into lists of strings; the tests add
 * further candidates to copies of them, and membership in the unextended list decides the expected
 * result. The engine tests build a new modem for each value, so an accepted setting cannot
 * influence the next try.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"
#include "protocol/ChannelTable.h"
#include "protocol/Fields.h"
#include "protocol/ValueTables.h"
#include "settings/SettingsFile.h"

// The simulator keeps its own value sets, so that it stays a second opinion on the protocol;
// these tests hold them to the protocol's tables. Each set is tried with the table's values
// and with values close to them that a modem might also offer.

namespace {

// Adds the line end and joins the bytes of all reply parts. No link or clock is involved, so
// delays and pauses between parts do not show.
std::string answer(sim::ModemEngine& modem, const std::string& line) {
  std::string bytes;
  for (const sim::Response& response : modem.receive(line + "\r\n"))
    for (const sim::ReplyPart& part : response.parts) bytes += part.bytes;
  return bytes;
}

// The tables hold different entry types; text turns one entry into the string to try.
template <typename Table, typename Text>
std::vector<std::string> textsOf(const Table& table, Text text) {
  std::vector<std::string> out;
  for (const auto& value : table) out.push_back(text(value));
  return out;
}

bool contains(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Works on its own copy and skips candidates already there, so a value later added to a table is
// not tried twice and is then expected to be accepted.
std::vector<std::string> withCandidates(std::vector<std::string> values,
                                        const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates)
    if (!contains(values, candidate)) values.push_back(candidate);
  return values;
}

const std::vector<std::string> kSpeeds =
    textsOf(protocol::kSerialSpeeds, [](const auto& v) { return std::string(v.text); });
const std::vector<std::string> kParities =
    textsOf(protocol::kParities, [](const auto& v) { return std::string(1, v.letter); });
const std::vector<std::string> kAirRates =
    textsOf(protocol::kAirRates, [](const auto& v) { return std::string(v.text); });
// Codes and names come from the same table because commands carry the one-character code and JSON
// objects the name.
const std::vector<std::string> kPowerCodes =
    textsOf(protocol::kPowers, [](const auto& v) { return std::string(1, v.code); });
const std::vector<std::string> kPowerNames =
    textsOf(protocol::kPowers, [](const auto& v) { return std::string(v.name); });

// Both ends are included.
std::vector<std::string> channels(int from, int to) {
  std::vector<std::string> out;
  for (int channel = from; channel <= to; ++channel) out.push_back(std::to_string(channel));
  return out;
}

// The keys of the settings a file sets, in the documented order.
std::vector<std::string> writtenKeys() {
  std::vector<std::string> keys;
  for (const protocol::FieldRow& row : protocol::kFields)
    for (int index = 0; index < row.keyCount; ++index)
      if (row.keys[index].written) keys.push_back(row.keys[index].key);
  return keys;
}

}  // namespace

TEST(SimulatorValueSets, TheModemTakesAndReportsExactlyTheTablesSettings) {
  for (const std::string& speed :
       withCandidates(kSpeeds, {"300", "600", "14400", "57600", "115200"})) {
    for (const std::string& parity : withCandidates(kParities, {"M", "S", "n"})) {
      sim::ModemEngine modem;
      // Both halves must be listed: a listed speed with an unlisted parity has to get NOT.
      const bool listed = contains(kSpeeds, speed) && contains(kParities, parity);
      EXPECT_EQ(answer(modem, "CKSULV:" + speed + parity), listed ? "OK\r\n" : "NOT\r\n")
          << speed << parity;
      // The OK only acknowledges the new serial settings; they take effect with this call, which
      // the test makes itself as there is no link here to do it.
      modem.applySerialSwitch();
      if (listed) {
        // Asking back shows that the value was stored and not merely acknowledged.
        EXPECT_EQ(answer(modem, "CK"), "CK:" + speed + parity + "\r\n");
      }
    }
  }
  for (const std::string& rate :
       withCandidates(kAirRates, {"1200", "9600", "1K", "200K", "10k", "19.2K"})) {
    sim::ModemEngine modem;
    // The comparison is by exact text, so a rate in another case or spelling counts as a different
    // value.
    const bool listed = contains(kAirRates, rate);
    EXPECT_EQ(answer(modem, "KZSULV:" + rate), listed ? "OK\r\n" : "NOT\r\n") << rate;
    if (listed) {
      EXPECT_EQ(answer(modem, "KZ"), "KZ:" + rate + "\r\n");
    }
  }
  // Borrows the number strings: the codes tried are 0 to 9.
  for (const std::string& code : channels(0, 9)) {
    sim::ModemEngine modem;
    const bool listed = contains(kPowerCodes, code);
    EXPECT_EQ(answer(modem, "GL:" + code), listed ? "OK\r\n" : "NOT\r\n") << code;
    if (listed) {
      EXPECT_EQ(answer(modem, "GL"), "GL:" + code + "\r\n");
    }
  }
  // Runs from below the first channel to eight past the last, so both limits are crossed.
  for (int channel = 0; channel <= protocol::kChannelCount + 8; ++channel) {
    sim::ModemEngine modem;
    const std::string text = std::to_string(channel);
    const bool listed = channel >= 1 && channel <= protocol::kChannelCount;
    EXPECT_EQ(answer(modem, "XD:" + text), listed ? "OK\r\n" : "NOT\r\n") << channel;
    if (listed) {
      // The frequency table counts from 0 and channels from 1. Channel 0 never gets here, so the
      // index is not negative.
      EXPECT_EQ(answer(modem, "XD"),
                "XD:" + text + *protocol::frequencyForChannelIndex(channel - 1) + "\r\n");
    }
  }
}

TEST(SimulatorValueSets, TheProductionLinesUnitsTakeExactlyTheTablesSettings) {
  // Each object holds a single key, so a listed value must be accepted with the other settings
  // left out.
  const auto takes = [](const std::string& object) {
    sim::ModemSettings settings;
    std::string error;
    return sim::parseUnitSettings(object, &settings, &error);
  };
  // Speed and channel go in as bare JSON numbers, the other settings as quoted strings.
  for (const std::string& speed : withCandidates(kSpeeds, {"600", "57600", "115200"}))
    EXPECT_EQ(takes(R"({"serial_speed": )" + speed + "}"), contains(kSpeeds, speed)) << speed;
  for (const std::string& parity : withCandidates(kParities, {"M", "S", "n"}))
    EXPECT_EQ(takes(R"({"parity": ")" + parity + "\"}"), contains(kParities, parity)) << parity;
  for (const std::string& rate : withCandidates(kAirRates, {"9600", "1K", "200K", "10k"}))
    EXPECT_EQ(takes(R"({"air_rate": ")" + rate + "\"}"), contains(kAirRates, rate)) << rate;
  for (const std::string& power : withCandidates(kPowerNames, {"max", "HIGH", "mid"}))
    EXPECT_EQ(takes(R"({"power": ")" + power + "\"}"), contains(kPowerNames, power)) << power;
  for (int channel = 0; channel <= protocol::kChannelCount + 8; ++channel)
    EXPECT_EQ(takes(R"({"channel": )" + std::to_string(channel) + "}"),
              channel >= 1 && channel <= protocol::kChannelCount)
        << channel;
}

TEST(SimulatorValueSets, AUnitsSettingsObjectIsOneTheSettingsFileReaderTakesAlike) {
  // Makes one unit per speed and wraps around the other lists: with three entries, item 4 takes
  // index 4 % 3 = 1. Entries beyond the number of speeds are not reached.
  for (std::size_t item = 0; item < kSpeeds.size(); ++item) {
    sim::ModemSettings unit;
    unit.channel = static_cast<int>(item % protocol::kChannelCount) + 1;
    unit.powerCode = kPowerCodes[item % kPowerCodes.size()][0];
    unit.airRate = kAirRates[item % kAirRates.size()];
    unit.serialBaud = std::stoi(kSpeeds[item]);
    unit.parity = kParities[item % kParities.size()][0];
    const std::string json = sim::unitSettingsJson(unit);
    const settings::ReadResult read = settings::readSettings(QByteArray::fromStdString(json));
    // Must stop the test here, because the lines below dereference the result.
    ASSERT_TRUE(read.settings) << json;
    EXPECT_EQ(read.settings->channel, unit.channel);
    // The reader gives the power as an item and the unit holds a code, so the code is converted
    // before comparing.
    EXPECT_EQ(read.settings->powerItem, protocol::powerItemForCode(unit.powerCode));
    EXPECT_EQ(read.settings->airRate, unit.airRate);
    EXPECT_EQ(read.settings->serial, (settings::SerialSettings{unit.serialBaud, unit.parity}));
    std::vector<std::string> keys;
    // Matches a quoted name directly followed by a colon, which leaves out quoted values.
    const std::regex key(R"re("([a-z_]+)":)re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), key);
         it != std::sregex_iterator(); ++it)
      keys.push_back((*it)[1]);
    // Compares vectors, so the order of the keys counts as well as their presence.
    EXPECT_EQ(keys, writtenKeys()) << json;
  }
}

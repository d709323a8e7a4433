/*
 * Checks a production line that puts units into one modem engine and takes them out again on a
 * timetable, and the parser and printer for a unit's settings. Time is passed in through
 * advanceTo(), so no test sleeps. The line and the test share the same engine: arrivals load
 * settings into it, commands change them, and departures report what they have become.
 */
#include <gtest/gtest.h>

#include "engine/ModemEngine.h"
#include "engine/ProductionLine.h"

using sim::LineChange;
using sim::ModemEngine;
using sim::ModemSettings;
using sim::ProductionLine;

namespace {

ModemSettings unitOnChannel(int channel) {
  ModemSettings settings;
  settings.channel = channel;
  return settings;
}

// Silence can take two forms, no response at all or a response without parts; both count as no
// answer.
bool answersProbe(ModemEngine& modem) {
  const auto responses = modem.receive("%^CTS\r\n");
  return !responses.empty() && !responses[0].parts.empty();
}

}  // namespace

TEST(ProductionLineTest, UnitsComeInTurnAndLeaveWithTheirChangedSettings) {
  ModemEngine modem;
  // Each unit stays 1000 ms and the gap lasts 400 ms: unit 1 is present from 0 to 1000 and unit 2
  // from 1400 to 2400.
  ProductionLine line(modem, {unitOnChannel(3), unitOnChannel(9)}, 1000, 400);
  EXPECT_FALSE(modem.present()) << "the line starts empty until the first arrival is due";
  EXPECT_EQ(line.nextChangeMs(), 0);

  auto changes = line.advanceTo(0);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].arrives);
  EXPECT_EQ(changes[0].unit, 1);
  EXPECT_EQ(modem.settings().channel, 3);
  EXPECT_TRUE(answersProbe(modem));
  modem.receive("XD:12\r\n");  // the station configures unit 1
  EXPECT_EQ(line.nextChangeMs(), 1000);
  EXPECT_TRUE(line.advanceTo(999).empty());

  // One call may step over several events. They come back in time order, each with the time it was
  // due.
  changes = line.advanceTo(1400);  // unit 1 leaves at 1000, unit 2 arrives at 1400
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].atMs, 1000);
  EXPECT_FALSE(changes[0].arrives);
  EXPECT_EQ(changes[0].settings.channel, 12) << "a departure holds the settings it leaves with";
  EXPECT_EQ(changes[1].atMs, 1400);
  EXPECT_EQ(changes[1].unit, 2);
  EXPECT_EQ(changes[1].settings.channel, 9);

  // The departure is dated 1400 + 1000 = 2400, not 5000, the time of the late call.
  changes = line.advanceTo(5000);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].atMs, 2400);
  EXPECT_FALSE(line.nextChangeMs().has_value());
  EXPECT_FALSE(answersProbe(modem)) << "after the last unit the line stays empty";
}

TEST(ProductionLineTest, AnAbsentModemHearsNothingAndChangesNothing) {
  ModemEngine modem;
  modem.receive("XD:");  // half a line when the unit is taken away
  modem.setPresent(false);
  // Bytes sent during the absence are lost, even the complete setting "XD:6".
  EXPECT_TRUE(modem.receive("5\r\nXD:6\r\n").empty());
  EXPECT_EQ(modem.settings().channel, 1);
  modem.setPresent(true);
  // If the old "XD:" had survived, these bytes would complete it to "XD:7" and change the channel.
  const auto responses = modem.receive("7\r\n");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].command, "7") << "the half line from before the absence is forgotten";
  EXPECT_EQ(modem.settings().channel, 1);
}

TEST(ProductionLineTest, UnitSettingsParseAndPrintAsSettingsObjects) {
  // The last field is the full printed text for a good row, but only a fragment of the message for
  // a bad one. Keys that are null or left out take the defaults, and keys such as port, frequency
  // and status are accepted without effect, while an unknown key is an error.
  const struct {
    const char* text;
    bool ok;
    const char* printedOrError;
  } cases[] = {
      {R"({"channel": 7, "power": "middle", "air_rate": "20K", "serial_speed": 19200, "parity": "O"})",
       true,
       R"({"channel": 7, "power": "middle", "air_rate": "20K", "serial_speed": 19200, "parity": "O"})"},
      {R"({"port": "/dev/ttyUSB0", "channel": 2, "frequency": "486.44MHz", "power": null, "status": 0})",
       true,
       R"({"channel": 2, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"})"},
      {"{}", true,
       R"({"channel": 1, "power": "high", "air_rate": "2400", "serial_speed": 9600, "parity": "N"})"},
      {R"({"channel": 17})", false, "key \"channel\": expected 1 to 16"},
      {R"({"power": "max"})", false, "key \"power\": expected"},
      {R"({"air_rate": "10k"})", false, "key \"air_rate\": expected"},
      {R"({"serial_speed": 9601, "parity": "N"})", false, "key \"serial_speed\": expected"},
      {R"({"parity": "X"})", false, "key \"parity\": expected"},
      {R"({"colour": "red"})", false, "unknown key \"colour\""},
      {R"({"channel": 3,})", false, "expected a key"},
      {R"({"channel": 3} x)", false, "text after the object"},
      {"[1]", false, "expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ModemSettings settings;
    std::string error;
    ASSERT_EQ(sim::parseUnitSettings(c.text, &settings, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(sim::unitSettingsJson(settings), c.printedOrError);
    } else {
      EXPECT_NE(error.find(c.printedOrError), std::string::npos) << error;
    }
  }
}

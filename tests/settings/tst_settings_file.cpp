/*
 * Checks reading and writing of the settings JSON: which texts are taken, which fault a refused
 * file reports, and that written settings read back equal. Text cases go straight to the parser,
 * while bad files, unreadable files and the size limit go through real paths. Expected values are
 * built with one helper, where an unset optional stands for a null or absent key.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/SettingsFile.h"
#include "support/BadSettingsFiles.h"

using settings::SerialSettings;
using settings::Settings;

namespace {

// Power is an index, not a code: the cases below pair 0 with "high", 1 with "middle" and 2 with
// "low".
Settings make(std::optional<int> channel, std::optional<int> power,
              std::optional<std::string> airRate, std::optional<SerialSettings> serial) {
  Settings s;
  s.channel = channel;
  s.powerItem = power;
  s.airRate = std::move(airRate);
  s.serial = serial;
  return s;
}

// Reuses one file name per directory, so a second call replaces the first content. The QFile
// closes when the function returns, which flushes the text before the caller reads the path.
QString written(const QTemporaryDir& dir, const QByteArray& text) {
  const QString path = dir.filePath("settings.json");
  QFile out(path);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(text);
  return path;
}

}  // namespace

TEST(SettingsFile, RefusesEveryBadFileWithItsKindKeyAndValue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const BadSettingsFile& bad : badSettingsFiles()) {
    // A refusal must leave the settings unset and also say which key and value were at fault.
    const settings::ReadResult result = settings::readSettingsFile(makeBadSettingsFile(dir, bad));
    EXPECT_FALSE(result.settings) << bad.name;
    EXPECT_EQ(result.fault.kind, bad.kind) << bad.name;
    EXPECT_EQ(result.fault.key, bad.key) << bad.name;
    EXPECT_EQ(result.fault.value, bad.value) << bad.name;
  }
}

TEST(SettingsFile, TakesWhatReadJsonPrintsAndIgnoresItsReport) {
  struct Case {
    const char* text;
    Settings expected;
  };
  // Speed and parity end up in one serial value, whatever their order in the text, and stay unset
  // when both are null. The port, frequency, status and error keys do not affect the result, and a
  // whole number written as 1.0 counts as 1.
  const Case cases[] = {
      {R"({"port": "/dev/ttyUSB0", "channel": 7, "frequency": "488.63MHz", "power": "middle",
           "air_rate": "20K", "serial_speed": 19200, "parity": "O", "status": 0})",
       make(7, 1, "20K", SerialSettings{19200, 'O'})},
      {R"({"channel": null, "power": "low", "serial_speed": null, "parity": null})",
       make(std::nullopt, 2, std::nullopt, std::nullopt)},
      {R"({"channel": 16, "status": 0, "error": "ignored"})",
       make(16, std::nullopt, std::nullopt, std::nullopt)},
      // A key's name inside another value, or in a nested object, is no second key.
      {R"({"channel": 2, "port": "\"channel\": 3, ", "error": {"channel": 3, "x": [{"channel": 4}]}})",
       make(2, std::nullopt, std::nullopt, std::nullopt)},
      {R"({"parity": "E", "serial_speed": 1200})",
       make(std::nullopt, std::nullopt, std::nullopt, SerialSettings{1200, 'E'})},
      {" \n{\"channel\": 1.0, \"air_rate\": \"100K\"}\n\n",
       make(1, std::nullopt, "100K", std::nullopt)},
  };
  for (const Case& c : cases) {
    const settings::ReadResult result = settings::readSettings(c.text);
    // Stops here on a refusal, because the next line dereferences the optional.
    ASSERT_TRUE(result.settings) << c.text;
    EXPECT_EQ(*result.settings, c.expected) << c.text;
  }
}

TEST(SettingsFile, WritesTheMembersOfReadJsonInTheirOrder) {
  EXPECT_EQ(settings::writeSettings(make(7, 1, "20K", SerialSettings{19200, 'O'}), "488.63MHz"),
            R"({"channel": 7, "frequency": "488.63MHz", "power": "middle", "air_rate": "20K", )"
            R"("serial_speed": 19200, "parity": "O"})"
            "\n");
  // The bare member list has no braces and no line end, so it can be put inside a larger object.
  // Unset members are still printed, as null, and so is an empty frequency.
  EXPECT_EQ(settings::settingsMembers(make(std::nullopt, 0, std::nullopt, std::nullopt), {}),
            R"("channel": null, "frequency": null, "power": "high", "air_rate": null, )"
            R"("serial_speed": null, "parity": null)");
}

TEST(SettingsFile, ReadsBackEveryCombinationItWrites) {
  // The lists give 4 x 4 x 7 x 4 = 448 combinations, including ones where only some members are
  // set.
  const std::optional<int> channels[] = {std::nullopt, 1, 9, 16};
  const std::optional<int> powers[] = {std::nullopt, 0, 1, 2};
  const std::optional<std::string> rates[] = {std::nullopt, "2400", "4800", "10K",
                                              "20K",        "50K",  "100K"};
  const std::optional<SerialSettings> serials[] = {std::nullopt, SerialSettings{1200, 'E'},
                                                   SerialSettings{9600, 'O'},
                                                   SerialSettings{38400, 'N'}};
  for (const auto& channel : channels)
    for (const auto& power : powers)
      for (const auto& rate : rates)
        for (const auto& serial : serials) {
          const Settings value = make(channel, power, rate, serial);
          // Values that count as empty are left out, so this test says nothing about reading them
          // back.
          if (value.empty()) continue;
          // The same frequency is written beside channels 1, 9 and 16 and beside no channel, yet
          // the value read back must be equal: the frequency has no say in the settings.
          const std::string text = settings::writeSettings(value, "485.88MHz");
          const settings::ReadResult back = settings::readSettings(QByteArray::fromStdString(text));
          ASSERT_TRUE(back.settings) << text;
          EXPECT_EQ(*back.settings, value) << text;
        }
}

TEST(SettingsFile, ReportsTheSystemsReasonForAFileThatCannotBeRead) {
  // The memory file is a regular file that every read refuses (EIO), even for root.
  const settings::ReadResult result = settings::readSettingsFile("/proc/self/mem");
  ASSERT_FALSE(result.settings);
  EXPECT_EQ(result.fault.kind, settings::FaultKind::Unreadable);
  EXPECT_FALSE(result.fault.detail.empty());
}

TEST(SettingsFile, TakesAFileOfExactlyTheLimitAndRefusesOneByteMore) {
  QTemporaryDir dir;
  const QByteArray object = R"({"channel": 3})";
  // The object takes 14 bytes and spaces fill the rest. Trailing blanks are valid around JSON, so
  // only the size changes between the two files.
  const QByteArray atLimit = object + QByteArray(settings::kMaxFileBytes - object.size(), ' ');
  const settings::ReadResult taken = settings::readSettingsFile(written(dir, atLimit));
  ASSERT_TRUE(taken.settings);
  EXPECT_EQ(taken.settings->channel, 3);
  // One more space keeps the JSON valid, so the size is the only ground for refusing it.
  const settings::ReadResult refused = settings::readSettingsFile(written(dir, atLimit + " "));
  EXPECT_FALSE(refused.settings);
  EXPECT_EQ(refused.fault.kind, settings::FaultKind::TooLarge);
}

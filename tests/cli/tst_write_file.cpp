/*
 * Gives the settings-file reader each file from a shared list of bad ones and compares its error
 * text word for word. The shared list supplies the files and the map here the wording, joined by
 * name. For each file the reader must return false, give the expected reason and leave the
 * caller's channel as it was.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

#include "cli/WriteFile.h"
#include "support/BadSettingsFiles.h"
#include "support/SystemReason.h"

// What `write --from FILE` prints after "--from FILE: " for each file both programs refuse.
TEST(CliWriteFile, WordsEveryRefusedFileInEnglish) {
  std::map<std::string, std::string> texts = {
      {"directory", "not a regular file"},
      {"fifo", "not a regular file"},
      {"empty", "not JSON: illegal value at offset 0"},
      {"not_json", "not JSON: illegal value at offset 1"},
      {"two_objects", "not JSON: garbage at the end of the document at offset 15"},
      {"array", "expected one JSON object, as `read --json` prints"},
      {"number", "not JSON: illegal value at offset 1"},
      {"unknown_key",
       "unknown key \"chanel\" (value 7); expected channel, power, air_rate, serial_speed, "
       "parity"},
      {"channel_out_of_range", "key \"channel\": value 17 is not a channel from 1 to 16"},
      {"channel_zero", "key \"channel\": value 0 is not a channel from 1 to 16"},
      {"channel_fraction", "key \"channel\": value 7.5 is not a channel from 1 to 16"},
      {"channel_as_text", "key \"channel\": value \"7\" is not a channel from 1 to 16"},
      {"power_upper_case", "key \"power\": value \"HIGH\" is not \"high\", \"middle\" or \"low\""},
      {"power_as_number", "key \"power\": value 8 is not \"high\", \"middle\" or \"low\""},
      {"air_rate_lower_case",
       "key \"air_rate\": value \"10k\" is not \"2400\", \"4800\", \"10K\", \"20K\", \"50K\" or "
       "\"100K\""},
      {"speed_out_of_range",
       "key \"serial_speed\": value 57600 is not 1200, 2400, 4800, 9600, 19200 or 38400"},
      {"speed_below_the_list",
       "key \"serial_speed\": value 600 is not 1200, 2400, 4800, 9600, 19200 or 38400"},
      {"parity_lower_case", "key \"parity\": value \"e\" is not \"N\", \"O\" or \"E\""},
      {"parity_unknown", "key \"parity\": value \"X\" is not \"N\", \"O\" or \"E\""},
      {"speed_without_parity", "key \"serial_speed\" needs \"parity\" beside it"},
      {"parity_without_speed", "key \"parity\" needs \"serial_speed\" beside it"},
      {"failed_read",
       "the file records a failed read (status 6), not settings to write; read the modem again"},
      {"status_not_a_number",
       "the file records a failed read (status \"0\"), not settings to write; read the modem "
       "again"},
      {"repeated_key", "key \"channel\" is given twice"},
      {"repeated_key_escaped", "key \"channel\" is given twice"},
      {"control_characters_in_a_key",
       "unknown key \"\\u001b[2Jx\" (value 1); expected channel, power, air_rate, serial_speed, "
       "parity"},
      {"control_characters_in_a_value",
       "key \"power\": value \"\\u009b31m\\u000ahigh\" is not \"high\", \"middle\" or \"low\""},
      {"sets_nothing", "the file sets nothing: every setting is null or missing"},
      {"invalid_utf8", "not JSON: invalid UTF8 string at offset 16"},
      {"nul_byte", "not JSON: a NUL byte at offset 17"},
      {"over_64_kib", "larger than 64 KiB, too large for a settings file"},
  };
  // Holds the files made below; Qt deletes the directory with its contents when the test ends.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A missing file is refused in the system's own words.
  texts["missing"] = openFailureReason(dir.filePath("missing.json"), QIODevice::ReadOnly);
  for (const BadSettingsFile& bad : badSettingsFiles()) {
    // A bad file added to the shared list needs a wording here. The check names the file and stops
    // the test before at() below would throw for it.
    ASSERT_EQ(texts.count(bad.name), 1u) << "no wording for " << bad.name;
    // Built afresh for each file, with channel 3 as a mark: a channel taken over from a refused
    // file would replace it.
    cli::WriteFields fields{3, std::nullopt, std::nullopt, std::nullopt};
    std::string error;
    // EXPECT rather than ASSERT, so one wrongly accepted file does not keep the rest from being
    // tried.
    EXPECT_FALSE(cli::readWriteFile(makeBadSettingsFile(dir, bad).toStdString(), &fields, &error))
        << bad.name;
    EXPECT_EQ(error, texts.at(bad.name)) << bad.name;
    EXPECT_EQ(fields.channel, 3) << bad.name << ": a refused file changed the fields";
  }
}

/*
 * Checks how the fields of a write given directly are laid over those read from a file: a field
 * given directly wins, the file fills the ones left out, and a field in neither stays unset. A
 * small helper builds both inputs and the expected result, and one table drives the merge through
 * its combinations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cli/MergeWriteFields.h"

using cli::LineSpec;
using cli::mergeWriteFields;
using cli::WriteFields;

namespace {

constexpr std::nullopt_t kUnset = std::nullopt;

WriteFields fields(std::optional<int> channel, std::optional<int> powerItem,
                   std::optional<std::string> airRate, std::optional<LineSpec> serial) {
  WriteFields out;
  out.channel = channel;
  out.powerItem = powerItem;
  out.airRate = std::move(airRate);
  out.serial = serial;
  return out;
}

}  // namespace

TEST(MergeWriteFields, AFieldGivenBesideTheFileWinsAndTheFileFillsTheRest) {
  const WriteFields file = fields(7, 1, "20K", LineSpec{19200, 'O'});
  const WriteFields none = fields(kUnset, kUnset, kUnset, kUnset);
  struct Case {
    const char* what;
    WriteFields given;
    WriteFields fromFile;
    WriteFields expected;
  };
  // Item 0 is the case to watch: with powerItem 0 given and 1 in the file the result must be 0. A
  // merge that tested the value instead of whether it is set would return 1.
  const Case cases[] = {
      {"nothing given: the file as it is", none, file, file},
      {"channel given", fields(3, kUnset, kUnset, kUnset), file,
       fields(3, 1, "20K", LineSpec{19200, 'O'})},
      {"power given", fields(kUnset, 2, kUnset, kUnset), file,
       fields(7, 2, "20K", LineSpec{19200, 'O'})},
      {"power high (item 0) given", fields(kUnset, 0, kUnset, kUnset), file,
       fields(7, 0, "20K", LineSpec{19200, 'O'})},
      {"air rate given", fields(kUnset, kUnset, "100K", kUnset), file,
       fields(7, 1, "100K", LineSpec{19200, 'O'})},
      {"serial given", fields(kUnset, kUnset, kUnset, LineSpec{4800, 'E'}), file,
       fields(7, 1, "20K", LineSpec{4800, 'E'})},
      {"everything given", fields(16, 2, "2400", LineSpec{1200, 'N'}), file,
       fields(16, 2, "2400", LineSpec{1200, 'N'})},
      {"a field in neither stays unset", fields(5, kUnset, kUnset, kUnset),
       fields(kUnset, 1, kUnset, kUnset), fields(5, 1, kUnset, kUnset)},
      {"an empty file", fields(kUnset, 2, kUnset, kUnset), none, fields(kUnset, 2, kUnset, kUnset)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WriteFields merged = mergeWriteFields(c.given, c.fromFile);
    // The fields are compared one by one so that a failure names the field; the trace above adds
    // the case.
    EXPECT_EQ(merged.channel, c.expected.channel);
    EXPECT_EQ(merged.powerItem, c.expected.powerItem);
    EXPECT_EQ(merged.airRate, c.expected.airRate);
    EXPECT_EQ(merged.serial, c.expected.serial);
  }
}

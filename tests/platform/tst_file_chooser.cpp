#include <gtest/gtest.h>

#include "platform/QtFileChooser.h"

// A name saved without a suffix gets the one its filter asks for: a log stays a .csv.
TEST(FileChooser, TheSuffixOfANameSavedWithoutOneComesFromTheFilter) {
  const struct {
    const char* filter;
    const char* suffix;
  } cases[] = {
      {"参数文件 (*.json)", "json"},
      {"Log files (*.csv)", "csv"},
      {"日志文件 (*.csv *.txt)", "csv"},
      {"All files (*)", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(filterSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}

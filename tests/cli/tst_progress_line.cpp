#include <gtest/gtest.h>

#include "cli/ProgressLine.h"

namespace {

// A console that takes escapes erases the rest of the line; one that takes none gets spaces
// over what the longer line showed, and never an escape.
TEST(ProgressLine, RedrawsWithEscapesOnlyWhereTheConsoleTakesThem) {
  const struct {
    const char* name;
    const char* shown;
    const char* next;
    bool escapes;
    const char* bytes;
  } cases[] = {
      {"escapes", "COM5: detecting at 9600N", "COM5: read", true, "\rCOM5: read\033[K"},
      {"plain, shorter", "COM5: 9600N", "COM5: r", false, "\rCOM5: r    \rCOM5: r"},
      {"plain, longer", "COM5", "COM5: read", false, "\rCOM5: read"},
      {"plain, first", "", "COM5", false, "\rCOM5"},
      {"plain, a letter of several bytes counts once", "端口五 x", "端口", false,
       "\r端口   \r端口"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::progressRedraw(c.shown, c.next, c.escapes), c.bytes) << c.name;
  }
  EXPECT_EQ(cli::progressErase("COM5: read", true), "\r\033[K");
  EXPECT_EQ(cli::progressErase("COM5: read", false), "\r          \r");
  EXPECT_EQ(cli::progressErase("端口", false), "\r  \r");
}

}  // namespace

/*
 * Checks where helpFilePath() looks for the guide: first in the current directory, then beside the
 * program, then in the documentation folder under the same prefix. Real files in temporary folders
 * decide the outcome, and when none is found the path in the current directory is returned.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/HelpFile.h"

namespace {

// A current directory, a program installed under a prefix, and that prefix's documentation
// folder, each holding the guide or not.
TEST(HelpFile, TheCurrentDirectoryThenBesideTheProgramThenTheInstalledDocumentation) {
  const struct {
    const char* name;
    bool inCurrentDir, besideProgram, inDocs;
    const char* expected;  // relative to the scratch folder
  } cases[] = {
      {"everywhere", true, true, true, "work/readme.txt"},
      {"beside the program and in the docs", false, true, true, "prefix/bin/readme.txt"},
      {"in the docs only", false, false, true, "prefix/share/doc/dravlin/readme.txt"},
      {"nowhere: the current directory's path for the box", false, false, false, "work/readme.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so no guide from the case before is found.
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString work = dir.filePath("work"), bin = dir.filePath("prefix/bin"),
                  docs = dir.filePath("prefix/share/doc/dravlin");
    // The three folders exist in each case; only the guide's presence differs.
    for (const QString& folder : {work, bin, docs}) ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<bool, QString> guides[] = {
        {c.inCurrentDir, work}, {c.besideProgram, bin}, {c.inDocs, docs}};
    for (const auto& [present, folder] : guides) {
      QFile guide(QDir(folder).filePath("readme.txt"));
      if (present) {
        // Opening for writing creates an empty file, which is enough because the lookup never
        // needs its contents.
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
      }
    }
    // A folder of the guide's name is not the guide.
    if (!c.besideProgram) {
      ASSERT_TRUE(QDir(bin).mkdir("readme.txt"));
    }
    EXPECT_EQ(helpFilePath(work, bin, "readme.txt"), dir.filePath(c.expected));
  }
}

TEST(HelpFile, EachLanguageLooksForItsOwnGuide) {
  QTemporaryDir root;
  const QDir dir(root.path());
  QFile chinese(dir.filePath("readme.txt"));
  ASSERT_TRUE(chinese.open(QIODevice::WriteOnly));
  // Only the Chinese guide exists here, yet the English path comes back: another language's guide
  // is no substitute.
  EXPECT_EQ(helpFilePath(root.path(), root.path(), "readme-en.txt"), dir.filePath("readme-en.txt"));
  QFile english(dir.filePath("readme-en.txt"));
  ASSERT_TRUE(english.open(QIODevice::WriteOnly));
  // A current directory that does not exist is passed over, and the guide beside the program is
  // found.
  EXPECT_EQ(helpFilePath("/nonexistent", root.path(), "readme-en.txt"),
            dir.filePath("readme-en.txt"));
}

}  // namespace

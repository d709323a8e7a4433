#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/DialogFolder.h"

namespace {

// The Start menu starts the window in its own folder on Windows, where a standard user cannot
// write: its dialogs start in the documents folder instead. Elsewhere the working folder rules.
TEST(DialogFolder, TheDocumentsFolderOnlyWhenWindowsStartsTheWindowInItsOwnFolder) {
  QTemporaryDir root;
  const QDir dir(root.path());
  for (const char* folder : {"Program Files/Dravlin", "work", "Documents"})
    ASSERT_TRUE(dir.mkpath(folder));
  const QString program = dir.filePath("Program Files/Dravlin");
  const QString work = dir.filePath("work");
  const QString documents = dir.filePath("Documents");
  const struct {
    const char* name;
    QString working;
    QString documents;
    HostSystem system;
    QString expected;
  } cases[] = {
      {"windows, in the program's folder", program, documents, HostSystem::Windows, documents},
      {"windows, the same folder written otherwise", program + "/../Dravlin/", documents,
       HostSystem::Windows, documents},
      {"windows, anywhere else", work, documents, HostSystem::Windows, work},
      {"windows without a documents folder", program, QString(), HostSystem::Windows, program},
      {"posix, in the program's folder", program, documents, HostSystem::Posix, program},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstDialogFolder(c.working, program, c.documents, c.system), c.expected);
  }
}

}  // namespace

#pragma once

#include <memory>

// Qt's file dialogs keep their history, last folder and view in the user's QtProject settings
// when they close, and read them back in every later run. This program keeps nothing between
// runs: hold one of these while a dialog is open, and what the dialog wrote is undone when it
// goes (or, where Qt's settings can be sent elsewhere, nothing is written at all). Each
// system has its own form (FileDialogTracesUnix.cpp, FileDialogTracesWindows.cpp).
class FileDialogTraces {
 public:
  FileDialogTraces();
  ~FileDialogTraces();
  FileDialogTraces(const FileDialogTraces&) = delete;
  FileDialogTraces& operator=(const FileDialogTraces&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

#pragma once

#include <QString>

class QWidget;

// Asks the user for a file to save to or to open, as a modal file dialog does; the timers
// keep ticking meanwhile. An empty path means the user cancelled.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // suggested is the name (or path) the dialog starts with; filter as "Name (*.json)".
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                               const QString& filter) = 0;
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
};

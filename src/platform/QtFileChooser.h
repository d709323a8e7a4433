#pragma once

#include <QString>

#include "platform/FileChooser.h"

// Qt's file dialogs; a name saved without a suffix gets the filter's (".json" for
// "参数文件 (*.json)", ".csv" for a log). Each dialog starts in the
// folder of the last file saved or opened through it, else in firstDialogFolder(), and
// nothing of them is kept for a later run.
// The suffix of a filter's first pattern: "json" for "参数文件 (*.json)"; empty for none.
QString filterSuffix(const QString& filter);

class QtFileChooser : public FileChooser {
 public:
  QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;

 private:
  QString startFolder() const;
  QString remember(const QString& chosen);

  QString folder_;
};

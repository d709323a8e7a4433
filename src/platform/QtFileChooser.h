#pragma once

#include "platform/FileChooser.h"

// Qt's file dialogs; a name saved without a suffix gets ".json".
class QtFileChooser : public FileChooser {
 public:
  QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& filter) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override;
};

#include "platform/QtFileChooser.h"

#include <QFileDialog>

QString QtFileChooser::saveFileName(QWidget* parent, const QString& caption,
                                    const QString& suggested, const QString& filter) {
  QFileDialog dialog(parent, caption, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString QtFileChooser::openFileName(QWidget* parent, const QString& caption,
                                    const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

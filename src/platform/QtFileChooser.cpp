#include "platform/QtFileChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "platform/DialogFolder.h"

namespace {

// Qt's file dialogs write their history, last folder and view to the user's QtProject
// settings when they close, and read them back in every later run. This program keeps
// nothing between runs, so those settings are pointed where nothing can be written; the
// dialogs still find their way within a run through the folder remembered here. Done as a
// dialog opens, so that a run without one never touches Qt's settings.
void keepFileDialogsForThisRun() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

}  // namespace

QString filterSuffix(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
  const QRegularExpressionMatch match = pattern.match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

QString QtFileChooser::saveFileName(QWidget* parent, const QString& caption,
                                    const QString& suggested, const QString& filter) {
  keepFileDialogsForThisRun();
  const QString start = QDir(startFolder()).filePath(suggested);
  QFileDialog dialog(parent, caption, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(filterSuffix(filter));
  dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return remember(dialog.selectedFiles().constFirst());
}

QString QtFileChooser::openFileName(QWidget* parent, const QString& caption,
                                    const QString& filter) {
  keepFileDialogsForThisRun();
  return remember(QFileDialog::getOpenFileName(parent, caption, startFolder(), filter));
}

QString QtFileChooser::startFolder() const {
  if (!folder_.isEmpty()) return folder_;
  return firstDialogFolder(QDir::currentPath(), QCoreApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString QtFileChooser::remember(const QString& chosen) {
  if (!chosen.isEmpty()) folder_ = QFileInfo(chosen).absolutePath();
  return chosen;
}

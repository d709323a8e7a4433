/*
 * Runs Qt's save and open dialogs and remembers, in this object only, the folder of the last file
 * chosen. Both dialogs start from startFolder() and pass their result through remember(), with a
 * FileDialogTraces held around them.
 */
#include "platform/QtFileChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/DialogFolder.h"
#include "platform/FileDialogTraces.h"

// Takes the letters and digits after the first "*.": "(*.csv *.txt)" gives "csv", "(*.tar.gz)"
// gives "tar", and "(*)" gives an empty string.
QString filterSuffix(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
  const QRegularExpressionMatch match = pattern.match(filter);
  return match.hasMatch() ? match.captured(1) : QString();
}

QString QtFileChooser::saveFileName(QWidget* parent, const QString& caption,
                                    const QString& suggested, const QString& filter) {
  // Declared before the dialog so that it is destroyed after it, once the dialog has written its
  // settings.
  const FileDialogTraces traces;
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
  const FileDialogTraces traces;
  return remember(QFileDialog::getOpenFileName(parent, caption, startFolder(), filter));
}

QString QtFileChooser::startFolder() const {
  if (!folder_.isEmpty()) return folder_;
  return firstDialogFolder(QDir::currentPath(), QCoreApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// A cancelled dialog gives an empty path, which leaves the remembered folder as it was.
QString QtFileChooser::remember(const QString& chosen) {
  if (!chosen.isEmpty()) folder_ = QFileInfo(chosen).absolutePath();
  return chosen;
}

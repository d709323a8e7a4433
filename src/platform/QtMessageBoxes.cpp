/*
 * Shows a modal box with a single OK button over the active window, titled with the application's
 * name, and returns once it is dismissed. Any kind but Warning and Error gets the information
 * icon.
 */
#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageBoxes::show(BoxKind kind, const QString& text) {
  const QMessageBox::Icon icon = kind == BoxKind::Warning ? QMessageBox::Warning
                                 : kind == BoxKind::Error ? QMessageBox::Critical
                                                          : QMessageBox::Information;
  QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Texts may carry what the modem sent; they are never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

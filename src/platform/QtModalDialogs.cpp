/*
 * Runs the dialog in QDialog's own modal loop and passes its result code on unchanged.
 */
#include "platform/QtModalDialogs.h"

#include <QDialog>

int QtModalDialogs::exec(QDialog& dialog) {
  return dialog.exec();
}

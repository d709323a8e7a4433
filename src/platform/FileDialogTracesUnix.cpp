#include <QSettings>

#include "platform/FileDialogTraces.h"

// Qt's native-format user settings are files here, so they are pointed where nothing can be
// written; done as a dialog opens, so that a run without one never touches Qt's settings.
struct FileDialogTraces::Saved {};

FileDialogTraces::FileDialogTraces() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

FileDialogTraces::~FileDialogTraces() = default;

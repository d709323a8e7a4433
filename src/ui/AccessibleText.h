#pragma once

#include <QString>

class QWidget;

// The names and descriptions assistive technology reads out. A Qt built without accessibility
// (the MinGW-w64 cross build for Windows) keeps none: there these do nothing, so the
// controls' code sets them the same way on every system.
namespace accessible {

void setName(QWidget* widget, const QString& name);
void setDescription(QWidget* widget, const QString& description);

}  // namespace accessible

/*
 * Chooses between real setters and empty ones at compile time, because QWidget declares these
 * setters only when Qt's accessibility feature is on.
 */
#include "ui/AccessibleText.h"

#include <QWidget>

namespace accessible {

#if QT_CONFIG(accessibility)

void setName(QWidget* widget, const QString& name) {
  widget->setAccessibleName(name);
}

void setDescription(QWidget* widget, const QString& description) {
  widget->setAccessibleDescription(description);
}

#else

void setName(QWidget*, const QString&) {}

void setDescription(QWidget*, const QString&) {}

#endif

}  // namespace accessible

#pragma once

#include <QVariant>
#include <QWidget>

#if QT_CONFIG(accessibility)
#include <QAccessible>
#include <QAccessibleValueInterface>
#endif

// What assistive technology reads of a widget. A Qt built without accessibility keeps none of
// it (ui/AccessibleText.h): tests check these texts only where kAccessibleTexts holds.
inline constexpr bool kAccessibleTexts = QT_CONFIG(accessibility);

inline QString accessibleNameOf(const QWidget* widget) {
#if QT_CONFIG(accessibility)
  return widget->accessibleName();
#else
  Q_UNUSED(widget);
  return {};
#endif
}

inline QString accessibleDescriptionOf(const QWidget* widget) {
#if QT_CONFIG(accessibility)
  return widget->accessibleDescription();
#else
  Q_UNUSED(widget);
  return {};
#endif
}

// The value an accessible value interface reports, or an invalid QVariant without one.
inline QVariant accessibleValueOf(QWidget* widget) {
#if QT_CONFIG(accessibility)
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (accessible && accessible->valueInterface())
    return accessible->valueInterface()->currentValue();
#else
  Q_UNUSED(widget);
#endif
  return {};
}

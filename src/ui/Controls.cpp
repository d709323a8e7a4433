#include "ui/Controls.h"

#include <QComboBox>
#include <QLabel>

namespace controls {

namespace {
constexpr int kFontPixels = 12;
}

QFont windowFont(QFont base) {
  // The designed face is SimSun; Linux desktops rarely have it, so CJK faces follow.
  base.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  base.setStyleHint(QFont::SansSerif);
  base.setPixelSize(kFontPixels);
  return base;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  if (buddy) label->setBuddy(buddy);
  return label;
}

QComboBox* makeList(QWidget* parent, const char* name, const QRect& geometry,
                    const QStringList& items, const QString& accessibleName) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);
  list->addItems(items);
  list->setGeometry(geometry);
  list->setAccessibleName(accessibleName);
  return list;
}

}  // namespace controls

#include "ui/Controls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QShortcutEvent>

#include "ui/AccessibleText.h"
#include "ui/WindowFaces.h"

namespace controls {

namespace {

constexpr int kFontPixels = 12;

// An access key clicks its button at once. Qt's own handling animates the press and emits
// clicked 100 ms later, which would put every step of an operation 100 ms behind its tick.
class InstantAccessKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = static_cast<QPushButton*>(watched);
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous() || !button->isEnabled()) return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
  }
};

}  // namespace

QFont windowFont(QFont base) {
  base.setFamilies(chineseWindowFaces());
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
  return setUpList(new QComboBox(parent), name, geometry, items, accessibleName);
}

QComboBox* setUpList(QComboBox* list, const char* name, const QRect& geometry,
                     const QStringList& items, const QString& accessibleName) {
  list->setObjectName(QString::fromLatin1(name));
  list->setEditable(false);
  list->addItems(items);
  list->setGeometry(geometry);
  accessible::setName(list, accessibleName);
  return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  // Buttons act on a click or their access key only; Enter must not press one the user did
  // not choose.
  button->setAutoDefault(false);
  button->installEventFilter(new InstantAccessKey(button));
  return button;
}

QString fittedText(const QString& format, const QString& argument, const QFontMetrics& metrics,
                   int width) {
  const QString whole = format.arg(argument);
  if (metrics.horizontalAdvance(whole) <= width) return whole;
  // An argument shorter than a few characters says nothing of what it was.
  const int room = width - metrics.horizontalAdvance(format.arg(QString()));
  if (room >= metrics.horizontalAdvance(QStringLiteral("xxxxxx…")))
    return format.arg(metrics.elidedText(argument, Qt::ElideMiddle, room));
  return metrics.elidedText(whole, Qt::ElideMiddle, width);
}

}  // namespace controls

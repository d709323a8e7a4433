#include "ui/StatusBar.h"

#include <QLabel>

namespace {
constexpr int kPanelWidths[3] = {100, 160, 50};
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAccessibleDescription(QStringLiteral("panel %1").arg(i));
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // The last panel takes the rest of the bar so progress texts stay readable.
    if (i < 2)
      label->setFixedWidth(kPanelWidths[i]);
    else
      label->setMinimumWidth(kPanelWidths[i]);
    addWidget(label, i < 2 ? 0 : 1);
    panels_[i] = label;
  }
}

void PanelStatusBar::setPanelText(int panel, const QString& text) {
  panels_[panel]->setText(text);
  panels_[panel]->setAccessibleName(text);
}

QString PanelStatusBar::panelText(int panel) const {
  return panels_[panel]->text();
}

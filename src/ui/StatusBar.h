#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;

// A status bar of three fixed panels. Every writer replaces a panel's whole text, and texts
// are shown as plain text, never as markup.
class PanelStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit PanelStatusBar(QWidget* parent = nullptr);

  void setPanelText(int panel, const QString& text);
  QString panelText(int panel) const;
  QLabel* panelLabel(int panel) const { return panels_[panel]; }

 private:
  QLabel* panels_[3];
};

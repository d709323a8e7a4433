#pragma once

#include <QStatusBar>
#include <QString>

#include "ui/OperationProgress.h"

class QLabel;
class QProgressBar;
class PanelLabel;

// A status bar of three fixed panels and, beside them, a compact progress indicator. Every
// writer replaces a panel's whole text, and texts are shown as plain text, never as markup.
class PanelStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit PanelStatusBar(QWidget* parent = nullptr);

  void setPanelText(int panel, const QString& text);
  // format with %1 replaced by argument, a name or path the panel elides in the middle
  // when the whole text does not fit; the panel's tooltip then holds the whole text.
  void setPanelText(int panel, const QString& format, const QString& argument);
  // The whole text, as the panel's accessible name has it.
  QString panelText(int panel) const;
  QLabel* panelLabel(int panel) const;

  // Shows a progress view; its text is also the indicator's accessible name, as the
  // panels' are, and its count the indicator's value. Showing the same view again changes
  // nothing, so it can be called as often as the state may have moved.
  void showProgress(const ProgressView& view);
  QProgressBar* progressBar() const { return progress_; }

 private:
  PanelLabel* panels_[3];
  QProgressBar* progress_;
  ProgressView shownProgress_;
};

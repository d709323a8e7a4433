#include "ui/StatusBar.h"

#include <QLabel>
#include <QProgressBar>

#include "ui/AccessibleText.h"
#include "ui/Controls.h"

namespace {

constexpr int kPanelWidths[3] = {100, 160, 50};
constexpr int kProgressWidth = 110;
constexpr int kProgressHeight = 16;

// A progress bar that shows its text in every state; the stock bar drops it while busy, and
// a broadcast's send count must stay readable beside its busy animation.
class TextProgressBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
  void setShownText(const QString& text) {
    shownText_ = text;
    update();
  }
  QString text() const override { return shownText_; }

 private:
  QString shownText_;
};

}  // namespace

// A status panel. A text given with an argument to elide is fitted to the panel's width
// again whenever the panel changes size, as panel 2 does with the window.
class PanelLabel : public QLabel {
 public:
  using QLabel::QLabel;

  void showText(const QString& text) {
    format_.clear();
    argument_.clear();
    whole_ = text;
    setToolTip(QString());
    setText(text);
  }

  void showText(const QString& format, const QString& argument) {
    format_ = format;
    argument_ = argument;
    whole_ = format.arg(argument);
    fit();
  }

  const QString& wholeText() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (!format_.isEmpty()) fit();
  }

 private:
  void fit() {
    // A framed label indents its text by half an "x", as QLabel documents.
    const int indent = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const QString shown =
        controls::fittedText(format_, argument_, fontMetrics(), contentsRect().width() - indent);
    setToolTip(shown == whole_ ? QString() : whole_);
    setText(shown);
  }

  QString format_;
  QString argument_;
  QString whole_;
};

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  for (int i = 0; i < 3; ++i) {
    auto* label = new PanelLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    accessible::setDescription(label, QStringLiteral("panel %1").arg(i));
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // The last panel takes the rest of the bar so progress texts stay readable.
    if (i < 2)
      label->setFixedWidth(kPanelWidths[i]);
    else
      label->setMinimumWidth(kPanelWidths[i]);
    addWidget(label, i < 2 ? 0 : 1);
    panels_[i] = label;
  }

  progress_ = new TextProgressBar(this);
  progress_->setObjectName(QStringLiteral("StatusProgress"));
  accessible::setDescription(progress_, QStringLiteral("progress"));
  progress_->setFixedSize(kProgressWidth, kProgressHeight);
  progress_->setTextVisible(true);
  progress_->setAlignment(Qt::AlignCenter);
  // The indicator keeps its place while hidden, so the panels never move as it comes and goes.
  QSizePolicy policy = progress_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  progress_->setSizePolicy(policy);
  progress_->setVisible(false);
  addPermanentWidget(progress_);
}

void PanelStatusBar::setPanelText(int panel, const QString& text) {
  panels_[panel]->showText(text);
  accessible::setName(panels_[panel], text);
}

void PanelStatusBar::setPanelText(int panel, const QString& format, const QString& argument) {
  panels_[panel]->showText(format, argument);
  accessible::setName(panels_[panel], panels_[panel]->wholeText());
}

QString PanelStatusBar::panelText(int panel) const {
  return panels_[panel]->wholeText();
}

QLabel* PanelStatusBar::panelLabel(int panel) const {
  return panels_[panel];
}

void PanelStatusBar::showProgress(const ProgressView& view) {
  if (view == shownProgress_) return;
  shownProgress_ = view;
  if (view.kind == ProgressView::Kind::Hidden) {
    progress_->setVisible(false);
    return;
  }
  // A busy range keeps any value, so a broadcast's count stays the indicator's value.
  progress_->setRange(0, view.maximum);
  progress_->setValue(view.value);
  static_cast<TextProgressBar*>(progress_)->setShownText(view.text);
  accessible::setName(progress_, view.text);
  progress_->setVisible(true);
}

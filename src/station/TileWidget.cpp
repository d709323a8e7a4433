/*
 * Shows a TileView as a coloured panel with four labels: port, headline, detail and note. The
 * constructor sets up the fonts and the layout once; after that show() replaces the colours and
 * all the texts on each call, so nothing of the previous view remains. The widget decides nothing
 * about the state itself.
 */
#include "station/TileWidget.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "ui/AccessibleText.h"

namespace station {

namespace {

// Background and text colours by look; the words say the same, so no one needs the colour.
struct Colours {
  // Both point to string literals, which live as long as the program, so a Colours can be copied
  // and returned freely.
  const char* background;
  const char* text;
};

Colours coloursOf(TileLook look) {
  switch (look) {
    case TileLook::Idle:
      return {"#e8e8e8", "#202020"};
    case TileLook::Waiting:
      return {"#dde7f3", "#10253f"};
    case TileLook::Attention:
      return {"#ffe9b0", "#3d2a00"};
    case TileLook::Busy:
      return {"#b9d7ff", "#0b2545"};
    case TileLook::Good:
      return {"#bfe8c0", "#0d3b12"};
    case TileLook::Bad:
      return {"#c62828", "#ffffff"};
  }
  return {"#e8e8e8", "#202020"};
}

// The parent owns the label and deletes it.
QLabel* plainLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Port names and device texts come from outside: never markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TileWidget::TileWidget(QWidget* parent)
    : QFrame(parent),
      portLabel_(plainLabel(this, "tilePort")),
      headlineLabel_(plainLabel(this, "tileHeadline")),
      detailLabel_(plainLabel(this, "tileDetail")),
      noteLabel_(plainLabel(this, "tileNote")) {
  setObjectName(QStringLiteral("tile"));
  setFrameShape(QFrame::StyledPanel);
  // Without this a child widget doesn't paint its Window colour, and the background set in show()
  // would not appear.
  setAutoFillBackground(true);
  setMinimumSize(220, 170);
  // Lets the keyboard reach the tile, so that assistive technology can read its name and
  // description; a click does not take the focus.
  setFocusPolicy(Qt::TabFocus);
  QFont headline = font();
  headline.setPixelSize(28);
  headline.setBold(true);
  headlineLabel_->setFont(headline);
  QFont port = font();
  port.setBold(true);
  portLabel_->setFont(port);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(portLabel_);
  layout->addWidget(headlineLabel_);
  // The stretch gives spare height to the detail, which keeps the note at the bottom edge.
  layout->addWidget(detailLabel_, 1);
  layout->addWidget(noteLabel_);
}

// Unlike QWidget::show(), this fills the tile and does not change whether it is visible.
void TileWidget::show(const TileView& view) {
  const Colours colours = coloursOf(view.look);
  // Starts from the present palette so that other roles stay; the labels inherit the text colour
  // from it.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(QLatin1String(colours.background)));
  palette.setColor(QPalette::WindowText, QColor(QLatin1String(colours.text)));
  setPalette(palette);
  portLabel_->setText(view.port);
  headlineLabel_->setText(view.headline);
  detailLabel_->setText(view.detail);
  noteLabel_->setText(view.note);
  // A hidden label takes no room in the layout.
  noteLabel_->setVisible(!view.note.isEmpty());
  accessible::setName(this, view.accessibleName);
  accessible::setDescription(this, view.accessibleDescription);
}

}  // namespace station

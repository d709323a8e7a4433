#pragma once

// One port's tile: the port, a headline readable from a step away, the details and what to
// do next, on a background of the state's colour. It shows a TileView and decides nothing.

#include <QFrame>

#include "station/TileView.h"

class QLabel;

namespace station {

class TileWidget : public QFrame {
 public:
  explicit TileWidget(QWidget* parent = nullptr);
  void show(const TileView& view);

 private:
  QLabel* portLabel_;
  QLabel* headlineLabel_;
  QLabel* detailLabel_;
  QLabel* noteLabel_;
};

}  // namespace station

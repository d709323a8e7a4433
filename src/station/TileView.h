#pragma once

// A tile's words and colour, rendered from its state in one place. The state is always said
// in words; the colour only repeats it. Pure: no widgets.
//   TileLook    the colour a tile takes, by what it says
//   TileView    the big headline ("失败 ✗"), the detail lines (the step, what changed, why
//               it failed and where each setting stands), a note on what the worker does
//               next, and the accessible name and description assistive technology reads
//   tileView()  the view of a port's tile

#include <QString>

#include "station/TileModel.h"

namespace station {

enum class TileLook { Idle, Waiting, Attention, Busy, Good, Bad };

struct TileView {
  QString port;
  QString headline;
  QString detail;
  QString note;
  TileLook look = TileLook::Idle;
  QString accessibleName;
  QString accessibleDescription;
};

TileView tileView(const QString& port, const TileState& state);

// Why a unit failed, in plain words.
QString reasonText(const production::PortResult& result);
// Where a failed unit's settings stand: "已写入: 信道 5\n未写入: 功率 低(+1dBm)"; wanted
// gives their values.
QString settingsFatesText(const production::SettingStates& settings,
                          const production::WriteFields& wanted);

}  // namespace station

#pragma once

// Units that come in turn on one production line: each unit's modem is present for a
// while, then absent while the next one is put in its place.
//
// Interface summary
//   ProductionLine        the timeline of the units on one modem engine
//   LineChange            one arrival or departure, with the unit's settings at that moment
//   parseUnitSettings()   one settings object (as `dravlin-cli read --json` prints it) to the
//                         starting settings of a unit
//   unitSettingsJson()    a unit's settings as such an object
//
// Timeline: unit k (1, 2, ...) arrives at (k - 1) * (presentMs + absentMs) with its own
// starting settings and leaves presentMs later; while no unit is present the engine is
// absent (it hears nothing and answers nothing). After the last unit has left the line
// stays empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ModemEngine.h"

namespace sim {

struct LineChange {
  int64_t atMs = 0;
  int unit = 0;  // 1, 2, ...
  bool arrives = false;
  ModemSettings settings;  // starting settings on arrival, those it leaves with on departure
};

class ProductionLine {
 public:
  ProductionLine(ModemEngine& modem, std::vector<ModemSettings> units, int presentMs, int absentMs);

  // Makes every arrival and departure due by nowMs, in order, and returns them.
  std::vector<LineChange> advanceTo(int64_t nowMs);
  // When the next arrival or departure falls due; nullopt once the last unit has left.
  std::optional<int64_t> nextChangeMs() const;
  std::size_t unitCount() const { return units_.size(); }

 private:
  int64_t changeAt(std::size_t change) const;

  ModemEngine& modem_;
  std::vector<ModemSettings> units_;
  int presentMs_;
  int absentMs_;
  std::size_t nextChange_ = 0;  // even: arrival of unit next/2 + 1; odd: its departure
};

// Keys channel (1..16), power ("high", "middle", "low"), air_rate, serial_speed and
// parity ("N", "O", "E"); "port", "frequency", "status" are ignored, null or missing keys
// keep the defaults. False with *error set for anything else.
bool parseUnitSettings(const std::string& text, ModemSettings* settings, std::string* error);
std::string unitSettingsJson(const ModemSettings& settings);

}  // namespace sim

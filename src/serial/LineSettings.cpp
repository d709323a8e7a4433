/*
 * Holds the one shared copy of the port and line settings, zero at start, and the reset that
 * zeroes them again.
 */
#include "serial/LineSettings.h"

#include <algorithm>
#include <iterator>

namespace lineSettings {

int32_t port = 0;
int32_t speedCode = 0;
int32_t parityCode = 0;
int32_t dataBitsCode = 0;
int32_t stopBitsCode = 0;
uint8_t portOpened[kMaxWindowsCom] = {};

void reset() {
  port = speedCode = parityCode = dataBitsCode = stopBitsCode = 0;
  std::fill(std::begin(portOpened), std::end(portOpened), uint8_t{0});
}

}  // namespace lineSettings

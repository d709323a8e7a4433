/*
 * Defines the process-wide port number, setting codes and opened flags; the reset zeroes these
 * records without closing any port.
 */
#include "serial/GlobleVar.h"

#include <algorithm>
#include <iterator>

int32_t PortNo = 0;
int32_t BaudCode = 0;
int32_t ParityCode = 0;
int32_t DataBitsCode = 0;
int32_t StopBitsCode = 0;
uint8_t PortOpened[12] = {};

void resetLineSettings() {
  PortNo = BaudCode = ParityCode = DataBitsCode = StopBitsCode = 0;
  std::fill(std::begin(PortOpened), std::end(PortOpened), uint8_t{0});
}

#pragma once

#include <cstdint>

#include "serial/WindowsComPorts.h"

// The PC port in use and its line settings as serial-library codes (see SerialLibrary.h),
// shared by the port dialog, the detection scan and the reply interpreter.
namespace lineSettings {

extern int32_t port;  // n for COMn, 1..kMaxWindowsCom; 0 until the first Open
extern int32_t speedCode;
extern int32_t parityCode;
extern int32_t dataBitsCode;
extern int32_t stopBitsCode;

// 1 for each port the port dialog opened and has not closed since; index n - 1 is COMn.
extern uint8_t portOpened[kMaxWindowsCom];

// Back to the values the program starts with.
void reset();

}  // namespace lineSettings

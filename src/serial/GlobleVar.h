#pragma once

#include <cstdint>

// The PC port in use and its line settings as serial-library codes (see PComm.h).
extern int32_t PortNo;  // 1..12 for COM1..COM12; 0 until the first Open
extern int32_t BaudCode;
extern int32_t ParityCode;
extern int32_t DataBitsCode;
extern int32_t StopBitsCode;

// 1 for each port the port dialog opened and has not closed since; index 0 is COM1.
extern uint8_t PortOpened[12];

// Back to the values the program starts with.
void resetLineSettings();

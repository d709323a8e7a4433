#pragma once

// The kind of system the programs are built for, for the few names and texts that follow
// its conventions (device names, help texts, the text viewer); set by the build's own source
// file, posix/HostSystemPosix.cpp or windows/HostSystemWindows.cpp. Code that depends on it
// takes it as a value, so tests run each system's form everywhere.
enum class HostSystem { Posix, Windows };

extern const HostSystem kHostSystem;

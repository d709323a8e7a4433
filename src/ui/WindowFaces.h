#pragma once

#include <QStringList>

// The faces the windows' Chinese texts are set in, in order of preference; Qt takes the first
// the system has. Each system has its own list (WindowFacesWindows.cpp, WindowFacesUnix.cpp),
// chosen by the build.
QStringList chineseWindowFaces();

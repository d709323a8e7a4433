#include "ui/WindowFaces.h"

// Windows' Chinese UI face since Vista, then the face every Chinese Windows has.
QStringList chineseWindowFaces() {
  return {QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")};
}

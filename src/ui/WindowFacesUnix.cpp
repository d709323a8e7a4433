#include "ui/WindowFaces.h"

// The designed face is SimSun; Linux desktops rarely have it, so the CJK faces they ship follow.
QStringList chineseWindowFaces() {
  return {QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
          QStringLiteral("Noto Sans CJK SC")};
}

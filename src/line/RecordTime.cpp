#include "line/RecordTime.h"

#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace production {

std::string recordTimeNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetMinutes = now.offsetFromUtc() / 60;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+',
                std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
  return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + offset;
}

}  // namespace production

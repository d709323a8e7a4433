#include "ui/OperationProgress.h"

#include <algorithm>

#include "protocol/ProbeTable.h"
#include "ui/OperationState.h"

namespace {

constexpr int kStepCount = 4;

const char* const kProbeText = "检测 %1/%2";
const char* const kStepText = "步骤 %1/%2";
const char* const kSendsText = "已发送 %1 次";
const char* const kBusyText = "进行中";

ProgressView counted(const char* format, int value, int maximum) {
  value = std::clamp(value, 0, maximum);
  return {ProgressView::Kind::Counted, value, maximum,
          QString::fromUtf8(format).arg(value).arg(maximum)};
}

ProgressView busy(int value, const QString& text) {
  return {ProgressView::Kind::Busy, value, 0, text};
}

}  // namespace

ProgressView progressFor(const OperationSnapshot& operation) {
  switch (operation.mode) {
    case Mode::Idle:
      return {};
    case Mode::AirChannel:
    case Mode::AirPower:
      return busy(operation.broadcastSends,
                  QString::fromUtf8(kSendsText).arg(operation.broadcastSends));
    default:
      break;
  }
  if (operation.scanRunning)
    return counted(kProbeText, operation.probeCount, protocol::kProbeCount);
  const bool testState = operation.mode == Mode::TxTest || operation.mode == Mode::RxTest;
  if (testState)
    return operation.radioFound ? busy(0, QString::fromUtf8(kBusyText)) : ProgressView{};
  if (!operation.stepsRunning) return {};
  if (operation.pendingAction == kActionRead || operation.pendingAction == kActionWrite)
    return counted(kStepText, operation.actionStep - 1, kStepCount);
  return busy(0, QString::fromUtf8(kBusyText));
}

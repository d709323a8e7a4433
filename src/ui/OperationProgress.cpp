/*
 * Maps a snapshot of the running operation to what the progress indicator shows. progressFor()
 * picks the case from the snapshot alone, and counted() or busy() builds the view with its
 * translated text.
 */
#include "ui/OperationProgress.h"

#include <QCoreApplication>
#include <algorithm>

#include "protocol/Fields.h"
#include "protocol/ProbeTable.h"
#include "ui/OperationState.h"

namespace {

// A read and a write have a step for each field the window marks.
constexpr int kStepCount = protocol::kWindowFieldCount;

// A text in the chosen language.
QString translated(const char* sourceText) {
  return QCoreApplication::translate("OperationProgress", sourceText);
}

const char* const kProbeText = QT_TRANSLATE_NOOP("OperationProgress", "检测 %1/%2");
const char* const kStepText = QT_TRANSLATE_NOOP("OperationProgress", "步骤 %1/%2");
// A count: %n takes the number, and English chooses "time" or "times" by it.
const char* const kSendsText = QT_TRANSLATE_N_NOOP("OperationProgress", "已发送 %n 次");
const char* const kBusyText = QT_TRANSLATE_NOOP("OperationProgress", "进行中");

// The clamp comes first so that the number in the text and the view's value agree.
ProgressView counted(const char* format, int value, int maximum) {
  value = std::clamp(value, 0, maximum);
  return {ProgressView::Kind::Counted, value, maximum, translated(format).arg(value).arg(maximum)};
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
      // translate() needs the count itself to choose the plural form, so this call bypasses
      // translated().
      return busy(operation.broadcastSends,
                  QCoreApplication::translate("OperationProgress", kSendsText, nullptr,
                                              operation.broadcastSends));
    default:
      break;
  }
  // The scan is checked before the test modes and the steps, so a TxTest still looking for its
  // modem shows its probes.
  if (operation.scanRunning)
    return counted(kProbeText, operation.probeCount, protocol::kProbeCount);
  const bool testState = operation.mode == Mode::TxTest || operation.mode == Mode::RxTest;
  if (testState) return operation.radioFound ? busy(0, translated(kBusyText)) : ProgressView{};
  if (!operation.stepsRunning) return {};
  // actionStep is one ahead of the step shown: 3 shows 2, and 0 gives -1, which counted() raises
  // to 0.
  if (operation.pendingAction == kActionRead || operation.pendingAction == kActionWrite)
    return counted(kStepText, operation.actionStep - 1, kStepCount);
  return busy(0, translated(kBusyText));
}

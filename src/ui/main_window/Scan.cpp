#include <QComboBox>

#include "protocol/Commands.h"
#include "protocol/ProbeTable.h"
#include "protocol/ValueTables.h"
#include "serial/LineSettings.h"
#include "serial/SerialLibrary.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

int MainWindow::currentProbe() {
  const int speed = portDialog_->speedList->currentIndex();
  const int parity = portDialog_->parityList->currentIndex();
  if (const auto selected = protocol::probeIndexFor(speed, parity)) return *selected;
  // A list without a selection was left so by a serial-settings reply it could not show;
  // the other list then holds that reply's half, not the port's, so both come from the
  // port: its speed (the first item for an unknown code) and its parity (none for space,
  // mark or an unknown code).
  return protocol::probeIndexFor(
             protocol::windowSerialSpeedItemForCode(lineSettings::speedCode).value_or(0),
             protocol::parityItemForCode(lineSettings::parityCode).value_or(2))
      .value_or(1);
}

bool MainWindow::probeRadio(int index) {
  const auto probe = protocol::probeByIndex(index);
  if (!probe) {
    ProbeIndex = index;
    return false;
  }
  portDialog_->speedList->setCurrentIndex(probe->speedItem);
  portDialog_->parityList->setCurrentIndex(probe->parityItem);
  lineSettings::speedCode = probe->baudCode;
  lineSettings::dataBitsCode = kBits8;
  lineSettings::stopBitsCode = kStop1;
  lineSettings::parityCode = probe->parityCode;
  bool ok = serialOperations_->setLineSettings(
      lineSettings::port, lineSettings::speedCode, lineSettings::dataBitsCode,
      lineSettings::stopBitsCode, lineSettings::parityCode);
  statusPanels->setPanelText(1, portDialog_->speedList->currentText() + "," +
                                    portDialog_->parityList->currentText() + ",8,1,1");
  ProbeCount += 1;
  ProbeIndex = index;
  if (!ok) {
    statusPanels->setPanelText(2, qs(texts::kScanError));
    return false;
  }
  ok = send(bytes(protocol::kProbeCommand));
  if (!ok) statusPanels->setPanelText(2, qs(texts::kScanError));
  return ok;
}

void MainWindow::onScanTick() {
  if (RadioFound) {
    scanTimer->setEnabled(false);
    if (!PendingAction.isEmpty())
      stepTimer->setEnabled(true);
    else
      WorkMode = Mode::Idle;
    return;
  }
  ProbeIndex += 1;
  if (ProbeCount >= protocol::kProbeCount) {
    scanTimer->setEnabled(false);
    refreshProgress();
    platform_.boxes.warning(qs(texts::kNoRadio));
    WorkMode = Mode::Idle;
    return;
  }
  if (ProbeIndex > protocol::kProbeCount) ProbeIndex = 1;
  probeRadio(ProbeIndex);
}

void MainWindow::onDetectClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(QString(), Mode::Detect);
}

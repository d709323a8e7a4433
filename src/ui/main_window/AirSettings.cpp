#include <QComboBox>

#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

void MainWindow::onOasOnClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionOasOn, Mode::OasSwitch);
}

void MainWindow::onOasOffClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionOasOff, Mode::OasSwitch);
}

void MainWindow::sendOasOn() {
  sendAndReport(bytes(protocol::kOasOnCommand), qs(texts::kOasOnSending), qs(texts::kOasOnFailed),
                qs(texts::kSetFailedBox));
}

void MainWindow::sendOasOff() {
  sendAndReport(bytes(protocol::kOasOffCommand), qs(texts::kOasOffSending),
                qs(texts::kOasOffFailed), qs(texts::kSetFailedBox));
}

// One send of a broadcast; a failure ends it before its box opens, so no repeat runs
// while the box is up.
bool MainWindow::broadcast(const std::optional<std::string>& command, Timer& repeat) {
  // Without a valid command LastAirCommand becomes empty, and the failure path below is the same
  // as for a failed send.
  LastAirCommand = command ? bytes(*command) : QByteArray();
  if (command && send(LastAirCommand)) {
    broadcastSendCount += 1;
    return true;
  }
  WorkMode = Mode::Idle;
  repeat.setEnabled(false);
  refreshProgress();
  statusPanels->setPanelText(2, qs(texts::kAirFailed));
  platform_.boxes.warning(qs(texts::kSetFailedBox));
  return false;
}

void MainWindow::onChannelBroadcastStartClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  dropPendingReport();
  broadcastSendCount = 0;
  if (!broadcast(protocol::airChannelCommand(broadcastChannelList->currentText().toStdString()),
                 *channelBroadcastTimer))
    return;
  WorkMode = Mode::AirChannel;
  channelBroadcastTimer->setEnabled(true);
  statusPanels->setPanelText(2, qs(texts::kAirChannelRunning));
}

// Reads the list anew at each tick, so a pick made during the broadcast goes out with the next
// repeat.
void MainWindow::onChannelBroadcastTick() {
  if (WorkMode != Mode::AirChannel) {
    channelBroadcastTimer->setEnabled(false);
    return;
  }
  broadcast(protocol::airChannelCommand(broadcastChannelList->currentText().toStdString()),
            *channelBroadcastTimer);
}

void MainWindow::onChannelBroadcastStopClicked() {
  if (WorkMode != Mode::AirChannel) return refuse(qs(texts::kAirChannelNotRunning));
  // Idle comes before the probe, so a failed probe returns with the broadcast already ended. Write
  // and stepTimer follow only after a probe that succeeded.
  WorkMode = Mode::Idle;
  channelBroadcastTimer->setEnabled(false);
  prepareScan(kActionAirWriteChannel);
  if (!probeRadio(FirstProbe)) return;
  WorkMode = Mode::Write;
  stepTimer->setEnabled(true);
}

// Takes the channel from the broadcast list, not from channelList, so the local modem gets the
// channel chosen for the broadcast.
void MainWindow::sendLocalChannel() {
  sendSetting(protocol::channelCommand(broadcastChannelList->currentText().toStdString()),
              texts::kLocalChannelSending, texts::kLocalChannelFailed);
}

void MainWindow::onPowerBroadcastStartClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  dropPendingReport();
  broadcastSendCount = 0;
  if (!broadcast(protocol::airPowerCommand(broadcastPowerList->currentIndex()),
                 *powerBroadcastTimer))
    return;
  WorkMode = Mode::AirPower;
  powerBroadcastTimer->setEnabled(true);
  statusPanels->setPanelText(2, qs(texts::kAirPowerRunning));
}

void MainWindow::onPowerBroadcastTick() {
  if (WorkMode != Mode::AirPower) {
    powerBroadcastTimer->setEnabled(false);
    return;
  }
  broadcast(protocol::airPowerCommand(broadcastPowerList->currentIndex()), *powerBroadcastTimer);
}

void MainWindow::onPowerBroadcastStopClicked() {
  if (WorkMode != Mode::AirPower) return refuse(qs(texts::kAirPowerNotRunning));
  statusPanels->setPanelText(2, qs(texts::kAirPowerStopped));
  WorkMode = Mode::Idle;
  powerBroadcastTimer->setEnabled(false);
}

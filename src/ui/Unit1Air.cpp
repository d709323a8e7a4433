/*
 * Switches the over-the-air setting on and off, and broadcasts a channel or power setting. A
 * switch first scans for the modem, while a broadcast sends at once and then repeats on its timer,
 * once a second, until it is stopped or a send fails. WorkMode ties these together: operations
 * start only when it is idle, and a repeat tick that finds another mode turns its timer off.
 */
#include <QComboBox>

#include "protocol/Commands.h"
#include "ui/OperationState.h"
#include "ui/Unit1.h"
#include "ui/Unit1Common.h"
#include "ui/Unit1Texts.h"

void TForm1::SpeedButton26Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  startScan(kActionOasOn, mdOasSwitch);
}

void TForm1::SpeedButton27Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  // Both switches run in the same mode, so only the action text tells on from off.
  startScan(kActionOasOff, mdOasSwitch);
}

void TForm1::SendOasOn() {
  sendAndReport(bytes(protocol::kOasOnCommand), qs(texts::kOasOnSending), qs(texts::kOasOnFailed),
                qs(texts::kSetFailedBox));
}

void TForm1::SendOasOff() {
  sendAndReport(bytes(protocol::kOasOffCommand), qs(texts::kOasOffSending),
                qs(texts::kOasOffFailed), qs(texts::kSetFailedBox));
}

// One send of a broadcast; a failure ends it before its box opens, so no repeat runs
// while the box is up.
bool TForm1::broadcast(const std::optional<std::string>& command, Timer& repeat) {
  AirCmd = command ? bytes(*command) : QByteArray();
  // A missing command counts as a failed send: nothing goes out and the broadcast ends.
  if (command && send(AirCmd)) return true;
  WorkMode = mdIdle;
  repeat.setEnabled(false);
  StatusBar1->setPanelText(2, qs(texts::kAirFailed));
  platform_.boxes.warning(qs(texts::kSetFailedBox));
  return false;
}

void TForm1::SpeedButton2Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  // The first send comes before the mode and timer are set, so a failure leaves the window idle.
  if (!broadcast(protocol::airChannelCommand(ComboBox5->currentText().toStdString()), *Timer6))
    return;
  WorkMode = mdAirChannel;
  Timer6->setEnabled(true);
  StatusBar1->setPanelText(2, qs(texts::kAirChannelRunning));
}

void TForm1::Timer6Timer() {
  if (WorkMode != mdAirChannel) {
    Timer6->setEnabled(false);
    return;
  }
  // The list is read again at each tick, so a new selection changes what the next repeat sends.
  broadcast(protocol::airChannelCommand(ComboBox5->currentText().toStdString()), *Timer6);
}

void TForm1::SpeedButton23Click() {
  if (WorkMode != mdAirChannel) return refuse(qs(texts::kAirChannelNotRunning));
  WorkMode = mdIdle;
  // The repeat must stop before the probe so that broadcasts do not mix with it. The write mode
  // and its sequencer start only if the probe succeeds; otherwise the window stays idle.
  Timer6->setEnabled(false);
  prepareScan(kActionAirWriteChannel);
  if (!ProbeRadio(FirstProbe)) return;
  WorkMode = mdWrite;
  Timer2->setEnabled(true);
}

void TForm1::SendLocalChannel() {
  // This takes the channel from the broadcast's list, not from ComboBox4, as selected when the
  // step runs.
  sendSetting(protocol::channelCommand(ComboBox5->currentText().toStdString()),
              texts::kLocalChannelSending, texts::kLocalChannelFailed);
}

void TForm1::SpeedButton18Click() {
  if (WorkMode != mdIdle) return refuse(qs(texts::kBusy));
  if (!broadcast(protocol::airPowerCommand(ComboBox9->currentIndex()), *Timer3)) return;
  WorkMode = mdAirPower;
  Timer3->setEnabled(true);
  StatusBar1->setPanelText(2, qs(texts::kAirPowerRunning));
}

void TForm1::Timer3Timer() {
  if (WorkMode != mdAirPower) {
    Timer3->setEnabled(false);
    return;
  }
  broadcast(protocol::airPowerCommand(ComboBox9->currentIndex()), *Timer3);
}

void TForm1::SpeedButton19Click() {
  if (WorkMode != mdAirPower) return refuse(qs(texts::kAirPowerNotRunning));
  StatusBar1->setPanelText(2, qs(texts::kAirPowerStopped));
  WorkMode = mdIdle;
  Timer3->setEnabled(false);
}

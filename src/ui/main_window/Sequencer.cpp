#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

struct Step {
  const char* sequencerText;
  void (MainWindow::*run)();
};

const Step kReadSteps[4] = {
    {texts::kSeqReadChannel, &MainWindow::onReadChannelClicked},
    {texts::kSeqReadPower, &MainWindow::onReadPowerClicked},
    {texts::kSeqReadAirRate, &MainWindow::onReadAirRateClicked},
    {texts::kSeqReadSerial, &MainWindow::onReadSerialClicked},
};

const Step kWriteSteps[4] = {
    {texts::kSeqWriteChannel, &MainWindow::onWriteChannelClicked},
    {texts::kSeqWritePower, &MainWindow::onWritePowerClicked},
    {texts::kSeqWriteAirRate, &MainWindow::onWriteAirRateClicked},
    {texts::kSeqWriteSerial, &MainWindow::onWriteSerialClicked},
};

struct OneShot {
  const QString& action;
  void (MainWindow::*run)();
  bool backToIdle;
};

}  // namespace

void MainWindow::onStepTick() {
  const bool read = PendingAction == kActionRead;
  if (read || PendingAction == kActionWrite) {
    const Step* steps = read ? kReadSteps : kWriteSteps;
    if (ActionStep < 1 || ActionStep > 4) {
      // A step number no step answers to: end the operation rather than stay busy.
      stepTimer->setEnabled(false);
      WorkMode = Mode::Idle;
      return;
    }
    const int number = ActionStep;
    const Step& step = steps[number - 1];
    if (number == 4) {
      stepTimer->setEnabled(false);
      statusPanels->setPanelText(2, qs(step.sequencerText));
      (this->*step.run)();
      WorkMode = Mode::Idle;
      return;
    }
    statusPanels->setPanelText(2, qs(step.sequencerText));
    (this->*step.run)();
    ActionStep = number + 1;
    return;
  }

  static const OneShot kOneShots[] = {
      {kActionAirWriteChannel, &MainWindow::sendLocalChannel, true},
      {kActionTxTest, &MainWindow::sendTxTest, false},
      {kActionRxTest, &MainWindow::sendRxTest, false},
      {kActionFrequencyUp, &MainWindow::sendFrequencyUp, false},
      {kActionFrequencyDown, &MainWindow::sendFrequencyDown, false},
      {kActionOasOn, &MainWindow::sendOasOn, true},
      {kActionOasOff, &MainWindow::sendOasOff, true},
  };
  for (const OneShot& shot : kOneShots) {
    if (PendingAction != shot.action) continue;
    stepTimer->setEnabled(false);
    (this->*shot.run)();
    if (shot.backToIdle) WorkMode = Mode::Idle;
    return;
  }
}

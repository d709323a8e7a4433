/*
 * Runs the pending action once its turn comes. A read or a write goes through a table of steps,
 * one per call of onStepTick, with ActionStep counting from 1; the other actions send once and
 * stop stepTimer. After the last step the mode goes back to Idle and stepDeadlineTimer is enabled.
 * onStepDeadline then asks stepReplies which steps got no answer and words them from the same
 * tables, so the order of the rows must agree with the step numbers on both paths.
 */
#include <iterator>

#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

struct Step {
  const char* sequencerText;
  void (MainWindow::*run)();
  // What panel 2 says when the modem has not answered the step by the deadline.
  const char* failure;
};

// A row's place is its step number less one: step 3 is row 2, the air rate. Moving a row changes
// which failure is reported for a step.
const Step kReadSteps[] = {
    {texts::kSeqReadChannel, &MainWindow::onReadChannelClicked, texts::kReadChannelFailed},
    {texts::kSeqReadPower, &MainWindow::onReadPowerClicked, texts::kReadPowerFailed},
    {texts::kSeqReadAirRate, &MainWindow::onReadAirRateClicked, texts::kReadAirRateFailed},
    {texts::kSeqReadSerial, &MainWindow::onReadSerialClicked, texts::kReadSerialFailed},
};

const Step kWriteSteps[] = {
    {texts::kSeqWriteChannel, &MainWindow::onWriteChannelClicked, texts::kWriteChannelFailed},
    {texts::kSeqWritePower, &MainWindow::onWritePowerClicked, texts::kWritePowerFailed},
    {texts::kSeqWriteAirRate, &MainWindow::onWriteAirRateClicked, texts::kWriteAirRateFailed},
    {texts::kSeqWriteSerial, &MainWindow::onWriteSerialClicked, texts::kWriteSerialFailed},
};

// Both functions index the tables by step number without looking at their size, so a table shorter
// than kStepCount would be read past its end.
static_assert(std::size(kReadSteps) == StepReplies::kStepCount &&
                  std::size(kWriteSteps) == StepReplies::kStepCount,
              "a step for each field the window marks");

struct OneShot {
  const QString& action;
  void (MainWindow::*run)();
  // False leaves WorkMode as it is after the send, as for the two tests and the frequency steps.
  bool backToIdle;
};

}  // namespace

void MainWindow::onStepTick() {
  const bool read = PendingAction == kActionRead;
  if (read || PendingAction == kActionWrite) {
    const Step* steps = read ? kReadSteps : kWriteSteps;
    if (ActionStep < 1 || ActionStep > StepReplies::kStepCount) {
      // A step number no step answers to: end the operation rather than stay busy.
      stepTimer->setEnabled(false);
      WorkMode = Mode::Idle;
      return;
    }
    const int number = ActionStep;
    const Step& step = steps[number - 1];
    if (number == StepReplies::kStepCount) {
      // Stopped before the last handler runs, so that no fifth tick is due.
      stepTimer->setEnabled(false);
      statusPanels->setPanelText(2, qs(step.sequencerText));
      (this->*step.run)();
      // Set only after the handler has run: the write handlers refuse to send unless WorkMode is
      // still Write.
      WorkMode = Mode::Idle;
      stepDeadlineTimer->setEnabled(true);
      return;
    }
    statusPanels->setPanelText(2, qs(step.sequencerText));
    (this->*step.run)();
    // Counted from the copy taken before the handler ran, so a change the handler made to
    // ActionStep would not last.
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

// The mode is already idle: the report is the operation's last word, not a step of it.
// Steps whose send failed have said so already and are not named again.
void MainWindow::onStepDeadline() {
  stepDeadlineTimer->setEnabled(false);
  const bool read = stepReplies.kind() == StepReplies::Kind::Read;
  if (!read && stepReplies.kind() != StepReplies::Kind::Write) return;
  const std::vector<int> failed = stepReplies.unanswered();
  if (failed.empty()) return;
  const Step* steps = read ? kReadSteps : kWriteSteps;
  // unanswered() gives step numbers from 1, hence the index less one.
  for (int step : failed) statusPanels->setPanelText(2, qs(steps[step - 1].failure));
  refreshProgress();
  stepReplies.close();
  platform_.boxes.warning(qs(read ? texts::kReadFailedBox : texts::kSetFailedBox));
}

/*
 * Starts a write and sends the window's settings, one handler for each step of the sequence. A
 * handler reads its list at the moment it runs, builds the command, passes it to sendSetting and
 * hands the outcome to stepReplies, which the deadline report is made from. Outside Write mode the
 * handlers refuse and record nothing.
 */
#include <QComboBox>

#include "protocol/Commands.h"
#include "protocol/Fields.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

std::string textOf(const QComboBox* list) {
  return list->currentText().toStdString();
}

}  // namespace

void MainWindow::onWriteClicked() {
  // One operation at a time: WorkMode, PendingAction and ActionStep hold the state of a single
  // run.
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionWrite, Mode::Write);
}

// A write step sends its setting; a list without a valid value (empty after an unanswered
// read) sends nothing and is reported as that step's failure.
bool MainWindow::sendSetting(const std::optional<std::string>& command, const char* progress,
                             const char* failure) {
  if (!command) {
    statusPanels->setPanelText(2, qs(failure));
    platform_.boxes.warning(qs(texts::kSetFailedBox));
    return false;
  }
  return sendAndReport(bytes(*command), qs(progress), qs(failure), qs(texts::kSetFailedBox));
}

void MainWindow::onWriteChannelClicked() {
  if (WorkMode != Mode::Write) return refuse(qs(texts::kNotInWrite));
  // sendSetting is an argument here, so the send is tried before sent() records the step with its
  // result.
  stepReplies.sent(protocol::windowStep(protocol::Field::Channel),
                   sendSetting(protocol::channelCommand(textOf(channelList)),
                               texts::kWritingChannel, texts::kWriteChannelFailed));
}

void MainWindow::onWritePowerClicked() {
  if (WorkMode != Mode::Write) return refuse(qs(texts::kNotInWrite));
  // Power goes by its place in the list, not by its text; with nothing selected Qt gives the index
  // -1.
  stepReplies.sent(protocol::windowStep(protocol::Field::Power),
                   sendSetting(protocol::powerCommand(powerList->currentIndex()),
                               texts::kWritingPower, texts::kWritePowerFailed));
}

void MainWindow::onWriteAirRateClicked() {
  if (WorkMode != Mode::Write) return refuse(qs(texts::kNotInWrite));
  stepReplies.sent(protocol::windowStep(protocol::Field::AirRate),
                   sendSetting(protocol::airRateCommand(textOf(airRateList)),
                               texts::kWritingAirRate, texts::kWriteAirRateFailed));
}

void MainWindow::onWriteSerialClicked() {
  if (WorkMode != Mode::Write) return refuse(qs(texts::kNotInWrite));
  // Speed and parity share one command and one step. The letter is passed on as an optional, so a
  // missing parity is left to serialCommand.
  const auto letter = protocol::parityLetter(serialParityList->currentIndex());
  stepReplies.sent(protocol::windowStep(protocol::Field::Serial),
                   sendSetting(protocol::serialCommand(textOf(serialSpeedList), letter),
                               texts::kWritingSerial, texts::kWriteSerialFailed));
}

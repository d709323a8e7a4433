#include <QComboBox>
#include <QLineEdit>

#include "protocol/Commands.h"
#include "protocol/Fields.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

// An empty display until the reply selects an item.
void clearList(QComboBox* list) {
  list->setCurrentIndex(-1);
}

}  // namespace

void MainWindow::onReadClicked() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  startScan(kActionRead, Mode::Read);
}

void MainWindow::onReadChannelClicked() {
  if (WorkMode != Mode::Read) return refuse(qs(texts::kNotInRead));
  clearList(channelList);
  readChannelEdit->clear();
  stepReplies.sent(protocol::windowStep(protocol::Field::Channel),
                   sendAndReport(bytes(protocol::kReadChannelCommand), qs(texts::kReadingChannel),
                                 qs(texts::kReadChannelFailed), qs(texts::kReadFailedBox)));
}

void MainWindow::onReadPowerClicked() {
  if (WorkMode != Mode::Read) return refuse(qs(texts::kNotInRead));
  clearList(powerList);
  stepReplies.sent(protocol::windowStep(protocol::Field::Power),
                   sendAndReport(bytes(protocol::kReadPowerCommand), qs(texts::kReadingPower),
                                 qs(texts::kReadPowerFailed), qs(texts::kReadFailedBox)));
}

void MainWindow::onReadAirRateClicked() {
  if (WorkMode != Mode::Read) return refuse(qs(texts::kNotInRead));
  clearList(airRateList);
  stepReplies.sent(protocol::windowStep(protocol::Field::AirRate),
                   sendAndReport(bytes(protocol::kReadAirRateCommand), qs(texts::kReadingAirRate),
                                 qs(texts::kReadAirRateFailed), qs(texts::kReadFailedBox)));
}

void MainWindow::onReadSerialClicked() {
  if (WorkMode != Mode::Read) return refuse(qs(texts::kNotInRead));
  clearList(serialSpeedList);
  clearList(serialParityList);
  stepReplies.sent(protocol::windowStep(protocol::Field::Serial),
                   sendAndReport(bytes(protocol::kReadSerialCommand), qs(texts::kReadingSerial),
                                 qs(texts::kReadSerialFailed), qs(texts::kReadFailedBox)));
}

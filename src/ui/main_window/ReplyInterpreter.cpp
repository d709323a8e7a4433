#include <QComboBox>
#include <QLineEdit>

#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/ValueTables.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

// Selects the item whose text equals value, ignoring letter case; no match leaves the list
// without a selection. Selecting from code runs none of the list's handlers.
void selectByText(QComboBox* list, const std::string& value) {
  list->setCurrentIndex(list->findText(QString::fromStdString(value), Qt::MatchFixedString));
}

QString shown(const std::string& modemText) {
  return QString::fromLatin1(protocol::visibleText(modemText));
}

// Holds a reference to the action string, not a copy, so the action constants must outlive the
// static table in acknowledge().
struct AckReport {
  const QString& action;
  const char* text;
  bool guardedBox;
};

}  // namespace

void MainWindow::interpretReply(const QByteArray& received, const Arrivals& arrivals) {
  std::string text = received.toStdString();
  int consumed = 0;
  // An acknowledgement is placed by the arrival of its last byte.
  auto arrivalOfLastByte = [&](const protocol::Reply& reply) {
    const int length = static_cast<int>(reply.rest.value_or(text.size()));
    return arrivals.at(consumed + length - 1, stepReplies.now());
  };
  while (!text.empty()) {
    const protocol::Reply reply = protocol::nextReply(text);
    switch (reply.kind) {
      case protocol::ReplyKind::LoneLf:
        return;
      case protocol::ReplyKind::Ack:
        acknowledge(arrivalOfLastByte(reply));
        break;
      case protocol::ReplyKind::Not:
        stepReplies.acknowledged(true, arrivalOfLastByte(reply));
        break;
      case protocol::ReplyKind::Detect:
        detectionAnswered();
        break;
      case protocol::ReplyKind::Channel:
        stepReplies.answered(protocol::windowStep(protocol::Field::Channel));
        selectByText(channelList, reply.value);
        frequencyEdit->setText(shown(reply.frequency));
        statusPanels->setPanelText(2, qs(texts::kChannelRead));
        break;
      case protocol::ReplyKind::Power:
        stepReplies.answered(protocol::windowStep(protocol::Field::Power));
        if (reply.powerDigit) {
          if (const auto item =
                  protocol::powerItemForCode(static_cast<char>('0' + *reply.powerDigit)))
            powerList->setCurrentIndex(*item);
        }
        statusPanels->setPanelText(2, qs(texts::kPowerRead));
        break;
      case protocol::ReplyKind::AirRate:
        stepReplies.answered(protocol::windowStep(protocol::Field::AirRate));
        selectByText(airRateList, reply.value);
        statusPanels->setPanelText(2, qs(texts::kAirRateRead));
        break;
      case protocol::ReplyKind::Serial:
        stepReplies.answered(protocol::windowStep(protocol::Field::Serial));
        serialSettingsAnswered(reply.value, reply.parityLetter);
        break;
      case protocol::ReplyKind::Unrecognised:
        statusPanels->setPanelText(2, qs(texts::kReceived).arg(shown(text)));
        return;
    }
    if (!reply.rest) return;
    text.erase(0, *reply.rest);
    consumed += static_cast<int>(*reply.rest);
  }
}

void MainWindow::acknowledge(StepReplies::Moment arrived) {
  const int step = stepReplies.acknowledged(false, arrived);
  static const AckReport kReports[] = {
      {kActionWrite, texts::kWriteDone, false},
      {kActionAirWriteChannel, texts::kLocalChannelDone, true},
      {kActionOasOn, texts::kOasOnDone, true},
      {kActionOasOff, texts::kOasOffDone, true},
      {kActionTxTest, texts::kTxTestDone, false},
      {kActionRxTest, texts::kRxTestDone, false},
      {kActionFrequencyUp, texts::kFrequencyUpDone, false},
      {kActionFrequencyDown, texts::kFrequencyDownDone, false},
  };
  for (const AckReport& report : kReports) {
    if (PendingAction != report.action) continue;
    statusPanels->setPanelText(2, qs(report.text));
    if (report.guardedBox) showGuardedBox(qs(report.text));
    break;
  }
  WriteAckCount += 1;
  // A write is done when each of its steps has its own acknowledgement; a stray one, left
  // over from before the write, completes nothing.
  if (step != 0 && stepReplies.kind() == StepReplies::Kind::Write && stepReplies.complete())
    writeCompleted();
}

void MainWindow::writeCompleted() {
  portDialog_->speedList->setCurrentIndex(serialSpeedList->currentIndex());
  portDialog_->parityList->setCurrentIndex(serialParityList->currentIndex());
  statusPanels->setPanelText(1, portDialog_->speedList->currentText() + ",8,1,1," +
                                    portDialog_->parityList->currentText());
  WriteAckCount = 0;
  // After the write's failure was reported, the late acknowledgement corrects the panels
  // and the dialog without a contrary box.
  if (!stepReplies.closed()) showGuardedBox(qs(texts::kWriteDone));
}

// Only the first answer of a scan counts, so late or repeated answers can neither skip a
// step of the operation that follows nor open the detection box twice.
void MainWindow::detectionAnswered() {
  const bool first = !RadioFound;
  RadioFound = true;
  if (first) ActionStep += 1;
  statusPanels->setPanelText(2, qs(texts::kRadioFound));
  if (first && ActionStep == 1 && PendingAction.isEmpty())
    platform_.boxes.information(qs(texts::kRadioFound));
}

void MainWindow::serialSettingsAnswered(const std::string& speed, std::optional<char> parity) {
  selectByText(serialSpeedList, speed);
  if (parity) {
    if (const auto item = protocol::parityItemForLetter(*parity))
      serialParityList->setCurrentIndex(*item);
  }
  portDialog_->speedList->setCurrentIndex(serialSpeedList->currentIndex());
  portDialog_->parityList->setCurrentIndex(serialParityList->currentIndex());
  statusPanels->setPanelText(1, portDialog_->lineSettingsText());
  statusPanels->setPanelText(2, qs(texts::kSerialRead));
  // A read that missed a reply is reported at its deadline instead, and once that report or
  // a broadcast has taken over, a late reply only corrects what the window shows.
  const bool readIncomplete =
      stepReplies.kind() == StepReplies::Kind::Read && !stepReplies.complete();
  if (ActionStep == StepReplies::kStepCount && !readIncomplete && !stepReplies.closed())
    showGuardedBox(qs(texts::kReadDone));
}

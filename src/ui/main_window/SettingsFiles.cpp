#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "protocol/ChannelTable.h"
#include "protocol/Commands.h"
#include "protocol/Fields.h"
#include "protocol/ValueTables.h"
#include "settings/SettingsFile.h"
#include "ui/OperationState.h"
#include "ui/main_window/MainWindow.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"
#include "ui/main_window/SettingsFaultText.h"

namespace {

// A Qt combo box reports -1 when nothing is selected; this becomes an empty optional, so the
// setting is left out of the file.
std::optional<int> selectedIndex(const QComboBox* list) {
  if (list->currentIndex() < 0) return std::nullopt;
  return list->currentIndex();
}

// The frequency edit shows "[488.63MHz]"; the file holds it as `read --json` prints it.
std::optional<std::string> frequencyShown(const QLineEdit* edit) {
  // For "[488.63MHz]", 11 characters long, mid(1, 9) yields "488.63MHz". Text without both
  // brackets is kept as it is, and an empty result counts as no frequency.
  QString text = edit->text();
  if (text.startsWith('[') && text.endsWith(']')) text = text.mid(1, text.size() - 2);
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString();
}

}  // namespace

void MainWindow::onSaveSettingsChosen() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  settings::Settings shown;
  if (const auto index = selectedIndex(channelList)) shown.channel = *index + 1;
  shown.powerItem = selectedIndex(powerList);
  if (selectedIndex(airRateList)) shown.airRate = airRateList->currentText().toStdString();
  const auto parity = protocol::parityLetter(serialParityList->currentIndex());
  if (selectedIndex(serialSpeedList) && selectedIndex(serialParityList) && parity)
    shown.serial = settings::SerialSettings{serialSpeedList->currentText().toInt(), *parity};
  if (shown.empty()) return refuse(qs(texts::kNothingToSave));
  // Taken with the lists: a reply interpreted while the file dialog is open could otherwise
  // pair the channel above with another channel's frequency.
  const std::optional<std::string> frequency =
      shown.channel ? frequencyShown(frequencyEdit) : std::nullopt;

  const QString suggested = shown.channel
                                ? QString::fromLatin1(texts::kSettingsFileName).arg(*shown.channel)
                                : QString::fromLatin1(texts::kSettingsFileNameNoChannel);
  const QString path = platform_.files.saveFileName(this, qs(texts::kSaveSettingsTitle), suggested,
                                                    qs(texts::kSettingsFilter));
  if (path.isEmpty()) return;
  const QByteArray text = QByteArray::fromStdString(settings::writeSettings(shown, frequency));
  // The old file is replaced only once the new one is whole. Qt's commit() overlooks a write
  // that fails while closing (a full disk), so the text is flushed and checked first; an
  // uncommitted file is discarded with the object. A short write leaves Qt without a reason,
  // so the system's is taken.
  const auto failed = [&](const QString& reason) {
    platform_.boxes.warning(qs(texts::kSaveFailed).arg(QDir::toNativeSeparators(path), reason));
  };
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
  errno = 0;
  if (file.write(text) != text.size() || !file.flush()) {
    const int error = errno;
    return failed(error ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString());
  }
  if (!file.commit()) return failed(file.errorString());
  statusPanels->setPanelText(2, qs(texts::kSettingsSaved), QDir::toNativeSeparators(path));
}

void MainWindow::onLoadSettingsChosen() {
  if (WorkMode != Mode::Idle) return refuse(qs(texts::kBusy));
  const QString path =
      platform_.files.openFileName(this, qs(texts::kLoadSettingsTitle), qs(texts::kSettingsFilter));
  if (path.isEmpty()) return;
  loadSettingsFile(path);
}

void MainWindow::loadSettingsFile(const QString& path) {
  const settings::ReadResult read = settings::readSettingsFile(path);
  if (!read.settings)
    return platform_.boxes.warning(settingsFaultText(read.fault, QDir::toNativeSeparators(path)));
  const settings::Settings& taken = *read.settings;
  if (taken.channel) {
    const int index = *taken.channel - 1;
    channelList->setCurrentIndex(index);
    if (const auto frequency = protocol::frequencyForChannelIndex(index))
      frequencyEdit->setText(QString::fromStdString(*frequency));
  }
  if (taken.powerItem) powerList->setCurrentIndex(*taken.powerItem);
  if (taken.airRate)
    airRateList->setCurrentIndex(airRateList->findText(QString::fromStdString(*taken.airRate)));
  if (taken.serial) {
    serialSpeedList->setCurrentIndex(
        serialSpeedList->findText(QString::number(taken.serial->speed)));
    if (const auto item = protocol::parityItemForLetter(taken.serial->parity))
      serialParityList->setCurrentIndex(*item);
  }
  statusPanels->setPanelText(2, qs(texts::kSettingsLoaded), QFileInfo(path).fileName());
}

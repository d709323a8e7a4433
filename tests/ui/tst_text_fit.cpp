#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionProgressBar>
#include <QTemporaryDir>
#include <set>

#include "RadioFixture.h"
#include "protocol/ProbeTable.h"
#include "serial/SerialPorts.h"
#include "support/FakeSerialDevices.h"
#include "ui/Controls.h"
#include "ui/Language.h"
#include "ui/OperationProgress.h"
#include "ui/StatusBar.h"
#include "ui/WindowFaces.h"
#include "ui/main_window/MainWindowCommon.h"
#include "ui/main_window/MainWindowTexts.h"

namespace {

const QString kTranslationsDir = QStringLiteral(DRAVLIN_QM_DIR);

// A text that does not fit its control: the control's name, the text, its width and the
// width the control gives it.
struct Overflow {
  QString control;
  QString text;
  int width;
  int room;
};

std::ostream& operator<<(std::ostream& out, const Overflow& o) {
  return out << o.control.toStdString() << " \"" << o.text.toStdString() << "\" " << o.width
             << " px in " << o.room << " px";
}

QString shownText(QString text) {
  return text.remove(QLatin1Char('&'));
}

// The room a button gives its caption: the style's contents rectangle less its picture.
int buttonRoom(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  int room =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
  return room;
}

// The room a drop-down list gives its items: the style's field for the current item.
int listRoom(const QComboBox* list) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = list->isEditable();
  option.frame = list->hasFrame();
  option.subControls = QStyle::SC_All;
  return list->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
      .width();
}

// The room a group gives its caption: its frame, less the caption's indent on both sides.
int groupRoom(const QGroupBox* group) {
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QStyle* style = group->style();
  const QRect frame =
      style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
  const QRect label =
      style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  return frame.width() - 2 * (label.left() - frame.left());
}

// The least space between a label and its control, as the closest Chinese label has it.
constexpr int kLabelGap = 2;

// The room of a label: up to its control on the right when it names one, a gap left, else
// its own contents rectangle (a status panel's frame taken off).
int labelRoom(const QLabel* label) {
  const QWidget* buddy = label->buddy();
  if (buddy && buddy->parentWidget() == label->parentWidget() && buddy->x() > label->x())
    return buddy->x() - label->x() - kLabelGap;
  return label->contentsRect().width();
}

// The room a progress indicator gives its text: the style's label rectangle.
int progressRoom(const QProgressBar* bar) {
  QStyleOptionProgressBar option;
  option.initFrom(bar);
  option.textVisible = true;
  return bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, bar).width();
}

std::vector<Overflow> overflowsIn(const QWidget* root) {
  std::vector<Overflow> out;
  auto check = [&out](const QWidget* w, const QString& text, int room) {
    const int width = w->fontMetrics().horizontalAdvance(shownText(text));
    if (width > room) out.push_back({w->objectName(), text, width, room});
  };
  for (const QPushButton* button : root->findChildren<QPushButton*>())
    check(button, button->text(), buttonRoom(button));
  for (const QComboBox* list : root->findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i) check(list, list->itemText(i), listRoom(list));
  for (const QGroupBox* group : root->findChildren<QGroupBox*>())
    check(group, group->title(), groupRoom(group));
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    // Panel 2 stretches with the window; the device line elides by design.
    if (label->objectName() == QLatin1String("StatusPanel2") ||
        label->objectName() == QLatin1String("DeviceLabel"))
      continue;
    check(label, label->text(), labelRoom(label));
  }
  return out;
}

template <Language kLanguage>
class Fit : public RadioFixture {
 protected:
  void SetUp() override {
    // Widths are measured in the window's own faces; where the system has none of them (Wine
    // has neither YaHei nor SimSun) a stand-in's widths tell nothing about the layout.
    const QString face = QFontInfo(controls::windowFont(QFont())).family();
    if (!chineseWindowFaces().contains(face))
      GTEST_SKIP() << "none of the window's faces is installed (Qt chose '" << face.toStdString()
                   << "')";
    ASSERT_TRUE(translations.install(kLanguage, kTranslationsDir));
    RadioFixture::SetUp();
    window->showTestPanel();
    // The dialog's buttons take their pictures when first shown.
    dialog->show();
    dialog->hide();
  }

  // Every overflow of the window and the dialog that is not a known one.
  void expectFits(const std::set<std::pair<QString, QString>>& known) {
    std::vector<Overflow> found = overflowsIn(window.get());
    const std::vector<Overflow> inDialog = overflowsIn(dialog);
    found.insert(found.end(), inDialog.begin(), inDialog.end());
    // Panel 1 as the dialog and each probe of a scan word the line settings.
    const QLabel* panel1 = window->findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    auto checkPanel1 = [&] {
      const QString text = panel1->text();
      const int width = panel1->fontMetrics().horizontalAdvance(text);
      if (width > labelRoom(panel1))
        found.push_back({panel1->objectName(), text, width, labelRoom(panel1)});
    };
    for (int speed = 0; speed < dialog->speedList->count(); ++speed)
      for (int parity = 0; parity < dialog->parityList->count(); ++parity) {
        dialog->speedList->setCurrentIndex(speed);
        dialog->parityList->setCurrentIndex(parity);
        dialog->onSpeedChanged();
        checkPanel1();
      }
    for (int probe = 1; probe <= protocol::kProbeCount; ++probe) {
      window->probeRadio(probe);
      checkPanel1();
    }
    std::set<std::pair<QString, QString>> seen;
    for (const Overflow& o : found) {
      seen.insert({o.control, o.text});
      EXPECT_TRUE(known.count({o.control, o.text})) << "does not fit: " << o;
    }
    for (const auto& [control, text] : known)
      EXPECT_TRUE(seen.count({control, text}))
          << "fits now, no longer a known exception: " << control.toStdString() << " \""
          << text.toStdString() << "\"";
  }

  Translations translations;
};

using ChineseFit = Fit<Language::Chinese>;
using EnglishFit = Fit<Language::English>;

TEST_F(ChineseFit, EveryCaptionLabelAndItemFitsItsControlBarTheKnownOnes) {
  expectFits({});
}

TEST_F(EnglishFit, EveryCaptionLabelAndItemFitsItsControl) {
  expectFits({});
}

// The status texts this program adds to the designed ones, at the window's designed size:
// a load's and a save's in panel 2 with file names and paths of any length, keeping the
// instruction and the name's end; the progress indicator's texts; the port dialog's device
// line with a long /dev/serial/by-id/ name, keeping its words and the name's end.
template <Language kLanguage>
class StatusTextFit : public Fit<kLanguage> {
 protected:
  void expectPanel2Fits(const QString& whole, const QString& nameEnd) {
    const QLabel* label = this->window->statusPanels->panelLabel(2);
    SCOPED_TRACE(whole.toStdString());
    EXPECT_EQ(this->panel(2), whole);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), labelRoom(label));
    EXPECT_TRUE(label->text().contains(nameEnd)) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), label->text() == whole ? QString() : whole);
  }

  void expectLoadAndSaveTextsFit() {
    this->window->show();
    QTemporaryDir dir;
    const QString names[] = {QStringLiteral("good.json"), QStringLiteral("KD-MW806-ch16.json"),
                             QStringLiteral("modem-%1-end.json").arg(QString(80, 'x'))};
    for (const QString& name : names) {
      const QString path = dir.filePath(name);
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(R"({"channel": 7})");
      file.close();
      this->window->loadSettingsFile(path);
      const QString loaded = qs(texts::kSettingsLoaded);
      expectPanel2Fits(loaded.arg(name), name.right(8));
      EXPECT_TRUE(this->window->statusPanels->panelLabel(2)->text().endsWith(
          loaded.mid(loaded.indexOf(QLatin1String("%1")) + 2)))
          << "the instruction stays whole";

      this->files.expect(FakeFileChooser::Kind::Save, path);
      this->window->saveSettingsAction->trigger();
      expectPanel2Fits(qs(texts::kSettingsSaved).arg(path), name.right(8));
    }
  }

  void expectProgressTextsFit() {
    const QProgressBar* bar = this->window->statusPanels->progressBar();
    std::vector<OperationSnapshot> operations;
    OperationSnapshot scan;
    scan.mode = Mode::Detect;
    scan.scanRunning = true;
    scan.probeCount = protocol::kProbeCount;
    operations.push_back(scan);
    OperationSnapshot steps;
    steps.mode = Mode::Read;
    steps.stepsRunning = true;
    steps.pendingAction = kActionRead;
    steps.actionStep = 5;
    operations.push_back(steps);
    for (const int sends : {1, 2, 99999}) {
      OperationSnapshot broadcast;
      broadcast.mode = Mode::AirChannel;
      broadcast.broadcastSends = sends;
      operations.push_back(broadcast);
    }
    OperationSnapshot test;
    test.mode = Mode::TxTest;
    test.radioFound = true;
    operations.push_back(test);
    for (const OperationSnapshot& operation : operations) {
      const ProgressView view = progressFor(operation);
      ASSERT_FALSE(view.text.isEmpty());
      this->window->statusPanels->showProgress(view);
      EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->text()), progressRoom(bar))
          << bar->text().toStdString();
    }
  }

  void expectDeviceLineFits(const char* lineFormat) {
    const QString name =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    FakeSerialDevices devices;
    SerialPorts ports(devices, {{1, name}});
    MainWindow other(this->platform, &ports);
    const QLabel* line = other.portDialog().findChild<QLabel*>(QStringLiteral("DeviceLabel"));
    const QString whole = QCoreApplication::translate("PortDialog", lineFormat).arg(name);
    EXPECT_EQ(line->toolTip(), whole);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width())
        << line->text().toStdString();
    const QString words = whole.left(whole.indexOf(QLatin1String("/dev/")));
    EXPECT_TRUE(line->text().startsWith(words + QStringLiteral("/dev/")))
        << line->text().toStdString();
    EXPECT_TRUE(line->text().endsWith(name.right(10))) << line->text().toStdString();
  }
};

using ChineseStatusTextFit = StatusTextFit<Language::Chinese>;
using EnglishStatusTextFit = StatusTextFit<Language::English>;

TEST_F(ChineseStatusTextFit, LoadSaveProgressAndDeviceTextsFit) {
  expectLoadAndSaveTextsFit();
  expectProgressTextsFit();
  expectDeviceLineFits("设备未连接: %1");
}

TEST_F(EnglishStatusTextFit, LoadSaveProgressAndDeviceTextsFit) {
  expectLoadAndSaveTextsFit();
  expectProgressTextsFit();
  expectDeviceLineFits("设备未连接: %1");
}

TEST(FittedText, KeepsTheWordsAndBothEndsOfTheArgument) {
  const QFontMetrics metrics(controls::windowFont(QApplication::font()));
  const QString format = QStringLiteral("Loaded %1; press Write");
  const QString longName = QStringLiteral("start-%1-end.json").arg(QString(60, 'x'));
  const int roomForAll = metrics.horizontalAdvance(format.arg(longName));
  const int roomForWords =
      metrics.horizontalAdvance(format.arg(QStringLiteral("start-xx-end.json")));
  const int tooLittle = metrics.horizontalAdvance(QStringLiteral("Loaded; press"));

  const struct {
    const char* name;
    int width;
    bool whole;
    bool wordsKept;
  } cases[] = {
      {"room for all", roomForAll, true, true},
      {"room for the words and some of the name", roomForWords, false, true},
      {"too little room even for the words", tooLittle, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = controls::fittedText(format, longName, metrics, c.width);
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
    EXPECT_EQ(shown == format.arg(longName), c.whole) << shown.toStdString();
    if (c.wordsKept) {
      EXPECT_TRUE(shown.startsWith(QStringLiteral("Loaded sta"))) << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QStringLiteral(".json; press Write"))) << shown.toStdString();
    } else {
      EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    }
  }
}

}  // namespace

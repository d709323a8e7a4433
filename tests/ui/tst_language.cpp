/*
 * Checks how the program picks Chinese or English and what a window built in English shows and
 * sends. The first tests call the choosing functions and Translations directly, with no window.
 * The window tests go through WindowIn, which installs a language's translations before
 * RadioFixture builds the window on the virtual clock. The last two run the same read or write
 * once in each language through runIn and compare the two logs: the bytes and their send times
 * must be equal, while the texts differ.
 */
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "RadioFixture.h"
#include "support/SystemPaths.h"
#include "ui/Language.h"
#include "ui/OperationProgress.h"

namespace {

// Where the build puts the English .qm; the program embeds the same file.
const QString kTranslationsDir = QStringLiteral(DRAVLIN_QM_DIR);

// An input list in the system's order of preference, and the language it must lead to. An empty
// list is a valid input too.
struct SystemCase {
  QStringList uiLanguages;
  Language expected;
};

// Only the first entry counts: {"en-GB", "zh-CN"} gives English although Chinese follows it, and
// {"zh-CN", "en-US"} gives Chinese. Both the hyphen and the underscore form of a Chinese name are
// taken. "C", "POSIX" and an empty list name no real language and fall to Chinese, while German
// and Japanese fall to English.
TEST(LanguageChoice, TheSystemsFirstUiLanguageDecides) {
  const SystemCase cases[] = {
      {{"C"}, Language::Chinese},
      {{"POSIX"}, Language::Chinese},
      {{}, Language::Chinese},
      {{"zh-CN", "zh-Hans-CN", "zh"}, Language::Chinese},
      {{"zh-TW", "zh-Hant-TW"}, Language::Chinese},
      {{"zh_CN"}, Language::Chinese},
      {{"en-US", "en-Latn-US", "en"}, Language::English},
      {{"de-DE", "de"}, Language::English},
      {{"en-GB", "zh-CN"}, Language::English},
      {{"zh-CN", "en-US"}, Language::Chinese},
      {{"ja-JP"}, Language::English},
  };
  for (const SystemCase& c : cases)
    EXPECT_EQ(languageForSystem(c.uiLanguages), c.expected)
        << c.uiLanguages.join(',').toStdString();
}

// The match is exact, unlike the system's choice above: "zh_CN" is Chinese there but gives no
// value here, and so does "EN" in capitals.
TEST(LanguageChoice, TheOptionNamesZhOrEnOnly) {
  EXPECT_EQ(languageNamed("zh"), Language::Chinese);
  EXPECT_EQ(languageNamed("en"), Language::English);
  for (const char* other : {"", "EN", "zh_CN", "english", "de"})
    EXPECT_EQ(languageNamed(other), std::nullopt) << other;
}

// English needs its file and so fails on a folder that does not exist; Chinese succeeds with the
// same folder. Each language gets a Translations of its own, so the failed install cannot
// influence the second.
TEST(LanguageChoice, AMissingWindowTranslationIsReported) {
  Translations translations;
  EXPECT_FALSE(translations.install(Language::English, QStringLiteral("/nonexistent")));
  Translations chinese;
  EXPECT_TRUE(chinese.install(Language::Chinese, QStringLiteral("/nonexistent")));
}

// The window and its dialog built with a language's translations installed.
template <Language kLanguage>
class WindowIn : public RadioFixture {
 public:
  // Channel 7, middle power and 20K differ from the window's own starting selections, so a read
  // has something to change.
  WindowIn() : RadioFixture(channel7Modem()) {}
  // googletest leaves TestBody pure virtual. This empty one lets runIn create the fixture as an
  // ordinary local object; a TEST_F overrides it with its own body.
  void TestBody() override {}
  void SetUp() override {
    // This has to precede the base SetUp, which creates the window. If the install fails, the
    // assertion returns before there is a window.
    ASSERT_TRUE(translations.install(kLanguage, kTranslationsDir));
    RadioFixture::SetUp();
  }
  using RadioFixture::boxes;
  using RadioFixture::clock;
  using RadioFixture::panel;
  using RadioFixture::shell;
  using RadioFixture::TearDown;
  using RadioFixture::window;
  using RadioFixture::wire;

  // Destroyed before the members of RadioFixture, but TearDown has already released the window by
  // then.
  Translations translations;
};

using EnglishWindow = WindowIn<Language::English>;

TEST_F(EnglishWindow, ShowsEnglishCaptionsListsAndDialog) {
  // The second tab exists only after this call, and its caption is checked below.
  window->showTestPanel();
  EXPECT_EQ(window->windowTitle(), "KD-MW806 Configuration (V1.1)");
  EXPECT_EQ(window->readButton->text(), "&Read");
  EXPECT_EQ(window->portSettingsButton->text(), "&Port settings");
  EXPECT_EQ(window->channelGroup->title(), "Channel and frequency");
  EXPECT_EQ(window->pages->tabText(0), "Radio settings");
  EXPECT_EQ(window->pages->tabText(1), "Transmit and receive test");
  const QStringList powers = {"High 20dBm", "Mid 11dBm", "Low 1dBm"};
  for (QComboBox* list : {window->powerList, window->broadcastPowerList})
    for (int i = 0; i < powers.size(); ++i) EXPECT_EQ(list->itemText(i), powers[i]);
  const QStringList parities = {"Even", "Odd", "None"};
  for (int i = 0; i < parities.size(); ++i)
    EXPECT_EQ(window->serialParityList->itemText(i), parities[i]);
  EXPECT_EQ(dialog->windowTitle(), "Port settings");
  // The dialog's parity names are in capitals, unlike those of the main window's list, so the two
  // need separate translations.
  const QStringList dialogParities = {"EVEN", "ODD", "NONE"};
  for (int i = 0; i < dialogParities.size(); ++i)
    EXPECT_EQ(dialog->parityList->itemText(i), dialogParities[i]);
  EXPECT_EQ(dialog->openButton->text(), "Open");
  // The Chinese panel adds the parity's Chinese name in brackets after NONE; the English one has
  // no such addition.
  EXPECT_EQ(panel(1), "9600,NONE8,1");
}

TEST_F(EnglishWindow, HelpOpensTheEnglishGuideAndSaysSoWhenItIsMissing) {
  const QString path = QDir::currentPath() + "/readme-en.txt";
  // The warning depends on the guide being absent from the working folder, so a stray copy there
  // stops the test early.
  ASSERT_FALSE(QFileInfo::exists(path));
  shell.succeed = false;
  boxes.expect(BoxKind::Warning, "Cannot open the file " + systemWritten(path) + "!");
  window->helpAction->trigger();
  EXPECT_EQ(shell.opened, QStringList{path});
}

// The message quotes a text value, "10k", but not a number, 0. "10k" is refused although "10K" is
// allowed, so case matters.
TEST_F(EnglishWindow, ListsTheValuesARefusedSettingTakesInEnglish) {
  QTemporaryDir dir;
  const struct {
    const char* file;
    QString box;
  } cases[] = {
      {R"({"air_rate": "10k"})",
       "The settings file's value \"10k\" for \"air_rate\" is wrong; "
       "expected \"2400\", \"4800\", \"10K\", \"20K\", \"50K\" or \"100K\"!"},
      {R"({"channel": 0})",
       "The settings file's value 0 for \"channel\" is wrong; expected 1 to 16!"},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath("bad.json");
    QFile file(path);
    // Both cases write to the same path; Truncate keeps the longer first text from leaving a tail
    // behind the second.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    // Closing flushes the text to disk before the window reads it.
    file.close();
    boxes.expect(BoxKind::Warning, c.box);
    window->loadSettingsFile(path);
    EXPECT_EQ(boxes.outstanding(), 0) << c.file;
  }
}

// Only 1 takes "time". 11 is there because it ends in 1 and must still take "times". The snapshot
// is filled by hand, so no broadcast has to run.
TEST_F(EnglishWindow, CountsSendsInTheirPluralForms) {
  const struct {
    int sends;
    const char* english;
  } cases[] = {{0, "Sent 0 times"}, {1, "Sent 1 time"}, {2, "Sent 2 times"}, {11, "Sent 11 times"}};
  for (const auto& c : cases) {
    OperationSnapshot broadcast;
    broadcast.mode = Mode::AirPower;
    broadcast.broadcastSends = c.sends;
    EXPECT_EQ(progressFor(broadcast).text, c.english);
  }
}

// An operation run to its end: what the modem heard and when, and what the window said.
struct OperationLog {
  // Each command's bytes with the virtual time in ms at which it left the PC.
  std::vector<std::pair<std::string, int64_t>> wire;
  // Panel 2's successive texts without repeats, sampled every 100 ms; a text that came and went
  // between two samples is not in it.
  QStringList statusTexts;
  QStringList boxTexts;
  QString parityShown;
};

// Starts an operation with a button of the window, after the user's choices in its lists
// (parity item), and runs it for 6 s; lastBox is the box it ends with.
template <Language kLanguage>
OperationLog runIn(void (MainWindow::*clicked)(), int parityItem, const char* lastBox) {
  // googletest does not manage this object, so SetUp and TearDown are called by hand.
  WindowIn<kLanguage> run;
  run.SetUp();
  OperationLog log;
  run.window->serialParityList->setCurrentIndex(parityItem);
  // Queued before the click, as the box opens during the run; TearDown reports it if it never
  // does.
  run.boxes.expect(BoxKind::Information, QString::fromUtf8(lastBox));
  (run.window.get()->*clicked)();
  // Taken before the clock moves, so the log starts with the text the click itself set.
  log.statusTexts << run.panel(2);
  for (int tick = 0; tick < 60; ++tick) {
    run.clock.advance(100);
    if (log.statusTexts.last() != run.panel(2)) log.statusTexts << run.panel(2);
  }
  log.wire = run.wire();
  log.parityShown = run.window->serialParityList->currentText();
  for (const FakeMessageBoxes::Box& box : run.boxes.shown()) log.boxTexts << box.text;
  // Comes after the log is filled, because it destroys the window the texts are read from.
  run.TearDown();
  return log;
}

TEST(ReadInEnglish, SendsWhatTheChineseReadSendsAndReportsInEnglish) {
  const OperationLog chinese =
      runIn<Language::Chinese>(&MainWindow::onReadClicked, 2, "读取成功！");
  const OperationLog english =
      runIn<Language::English>(&MainWindow::onReadClicked, 2, "Read complete");
  // The times are compared along with the bytes, so a language may not delay a command either.
  EXPECT_EQ(english.wire, chinese.wire);
  // One command for the detection and one for each of the four readings that follow. It also keeps
  // two empty logs from passing as equal.
  EXPECT_EQ(chinese.wire.size(), 5u);
  EXPECT_EQ(chinese.statusTexts.first(), u8("开始检测电台......"));
  // Panel 2 as each 100 ms tick left it.
  EXPECT_EQ(english.statusTexts,
            (QStringList{"Detecting the radio…", "Radio found", "Reading channel and frequency…",
                         "Channel and frequency read", "Reading transmit power…",
                         "Transmit power read", "Reading air data rate…", "Air data rate read",
                         "Reading serial speed…", "Serial speed and parity read"}));
  EXPECT_EQ(english.statusTexts.size(), chinese.statusTexts.size());
  EXPECT_EQ(chinese.boxTexts, QStringList{u8("读取成功！")});
  EXPECT_EQ(english.boxTexts, QStringList{"Read complete"});
  EXPECT_EQ(chinese.parityShown, u8("无校验"));
  EXPECT_EQ(english.parityShown, "None");
}

// The parity goes to the modem by the item chosen, whatever its words.
TEST(WriteInEnglish, SendsWhatTheChineseWriteSends) {
  const OperationLog chinese =
      runIn<Language::Chinese>(&MainWindow::onWriteClicked, 1, "设置成功!");
  const OperationLog english =
      runIn<Language::English>(&MainWindow::onWriteClicked, 1, "Settings written");
  EXPECT_EQ(english.wire, chinese.wire);
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_EQ(chinese.wire.size(), 5u);
  // 9600 is the speed list's starting selection and O comes from parity item 1, shown as "Odd" in
  // the English window.
  EXPECT_EQ(chinese.wire.back().first, "CKSULV:9600O\r\n");
  EXPECT_EQ(english.boxTexts, QStringList{"Settings written"});
  EXPECT_EQ(english.parityShown, "Odd");
}

}  // namespace

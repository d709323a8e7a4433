/*
 * Drives the window's save and load actions with a scripted file chooser and compares the JSON
 * files on disk with what the lists show. The simulated modem differs from the window's defaults,
 * so values that came from a read can be told from values that were there before. Chooser answers
 * and message boxes are queued before the action that uses them, because the action runs to its
 * end inside trigger(). Loading changes only the window; the modem and the dialog follow when a
 * write is run afterwards.
 */
#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>

#include "RadioFixture.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "support/BadSettingsFiles.h"
#include "support/FileSizeLimit.h"
#include "support/SystemPaths.h"

namespace {

using Kind = FakeFileChooser::Kind;

// The marker text keeps a file that cannot be opened distinct from an empty one.
QByteArray contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
  return file.readAll();
}

// A failed assertion here leaves only this helper; the calling test carries on. The text is on
// disk on return, since the QFile closes as it goes out of scope.
void put(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// Text that is not a JSON object gives an empty object. Comparing objects ignores key order and
// spacing.
QJsonObject object(const QByteArray& text) {
  return QJsonDocument::fromJson(text).object();
}

// A modem unlike the window's defaults in every setting.
sim::ModemSettings channel7OddModem() {
  sim::ModemSettings s = channel7Modem();
  s.serialBaud = 19200;
  s.parity = 'O';
  return s;
}

// What the window shows: the lists' texts and the frequency beside the channel.
struct Shown {
  QString channel, frequency, power, airRate, speed, parity;
  bool operator==(const Shown& o) const {
    return channel == o.channel && frequency == o.frequency && power == o.power &&
           airRate == o.airRate && speed == o.speed && parity == o.parity;
  }
};

// Lets a failed comparison print the six texts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.channel.toStdString() << " " << s.frequency.toStdString() << " "
             << s.power.toStdString() << " " << s.airRate.toStdString() << " "
             << s.speed.toStdString() << " " << s.parity.toStdString();
}

class SettingsFiles : public RadioFixture {
 protected:
  SettingsFiles() : RadioFixture(channel7OddModem()) {}

  void SetUp() override {
    RadioFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
  }

  Shown shown() const {
    // The values are matched to the members of Shown by position, so both orders have to change
    // together.
    return {window->channelList->currentText(),     window->frequencyEdit->text(),
            window->powerList->currentText(),       window->airRateList->currentText(),
            window->serialSpeedList->currentText(), window->serialParityList->currentText()};
  }

  // Channel 12, low power, 50K, 4800 with even parity, as if picked by the user.
  void pickNonDefaults() {
    // Rows count from 0: row 11 is channel 12, row 4 of the air rates is 50K and row 2 of the
    // speeds is 4800.
    window->channelList->setCurrentIndex(11);
    window->frequencyEdit->setText("[491.63MHz]");
    window->powerList->setCurrentIndex(2);
    window->airRateList->setCurrentIndex(4);
    window->serialSpeedList->setCurrentIndex(2);
    window->serialParityList->setCurrentIndex(0);
  }

  // An empty path stands for a chooser that was cancelled.
  void save(const QString& path) {
    files.expect(Kind::Save, path);
    window->saveSettingsAction->trigger();
  }
  void load(const QString& path) {
    files.expect(Kind::Open, path);
    window->loadSettingsAction->trigger();
  }

  // `dravlin-cli read --json` on a modem with the same settings, on a clock of its own, so
  // the window's timers stand still meanwhile.
  QJsonObject cliReadJson() {
    // A second engine keeps the command line's run from touching the fixture's modem or its record
    // of received commands.
    sim::ModemEngine twin(channel7OddModem());
    VirtualClock cliClock;
    sim::SimulatedModemLink twinLink{[&cliClock] { return cliClock.now(); }, twin};
    // The serial backend is one setting for the whole process, so the window's port also points at
    // the twin until it is put back below.
    sio_set_backend(&twinLink);
    const cli::ParseResult parsed = cli::parseArguments({"--port", "/dev/modem", "--json", "read"});
    EXPECT_TRUE(parsed.invocation) << parsed.error;
    cli::PortTarget target;
    target.name = "/dev/modem";
    target.sioPort = 1;
    cli::CliRunner runner(cliClock, *cli::sessionOptionsOf(*parsed.invocation), {target});
    // The run is stepped by virtual milliseconds and capped at 60000, so a runner that never
    // finishes fails the check below instead of hanging the test.
    runner.start();
    while (!runner.finished() && cliClock.now() < 60000) cliClock.advance(1);
    // The fixture's link has to be back before twinLink is destroyed on return, or the backend
    // would point at a dead object.
    sio_set_backend(&link);
    EXPECT_TRUE(runner.finished());
    const auto results = runner.results();
    EXPECT_EQ(results.at(0).status, production::kDone);
    return object(QByteArray::fromStdString(cli::resultJson(results.at(0))));
  }

  // The directory and its contents are removed when the fixture is destroyed.
  QTemporaryDir dir;
};

TEST_F(SettingsFiles, ASaveAfterAReadHoldsWhatTheCommandLineReads) {
  expectInformation("读取成功！");
  window->readAction->trigger();
  // The scan starts at 9600 without parity and meets the modem's 19200 odd at its third probe, at
  // 1600 ms. The four read commands follow at 3200, 4000, 4800 and 5600 ms, so 6000 ms covers the
  // last reply.
  clock.advance(6000);
  ASSERT_EQ(window->channelList->currentText(), "7");

  const QString path = dir.filePath("modem-a.json");
  save(path);
  ASSERT_EQ(files.asked().size(), 1u);
  // The suggested name carries the channel that was just read.
  EXPECT_EQ(files.asked()[0].suggested, "KD-MW806-ch7.json");
  EXPECT_EQ(files.asked()[0].filter, u8("参数文件 (*.json)"));
  EXPECT_EQ(panel(2), u8("参数已保存到") + systemWritten(path));

  QJsonObject expected = cliReadJson();
  // The command line's result also names the port and the outcome, which a saved file does not
  // hold.
  expected.remove("port");
  expected.remove("status");
  EXPECT_EQ(object(contents(path)), expected) << contents(path).toStdString();
  // Pins one known value, so two objects that are both empty could not pass as equal.
  EXPECT_EQ(expected.value("parity"), "O");
}

TEST_F(SettingsFiles, EmptyListsAreSavedAsNullAndAHalfSerialPairAsNeither) {
  // The speed list keeps its selection; only the parity is missing. Both serial keys are still
  // saved as null, because a file with just one of them is refused on loading.
  window->airRateList->setCurrentIndex(-1);
  window->serialParityList->setCurrentIndex(-1);
  const QString path = dir.filePath("partial.json");
  save(path);
  // Compared byte by byte, which also fixes the key order, the spacing and the final line feed.
  // The frequency is saved without the brackets it has in the window.
  EXPECT_EQ(contents(path),
            R"({"channel": 1, "frequency": "485.88MHz", "power": "high", "air_rate": null, )"
            R"("serial_speed": null, "parity": null})"
            "\n");

  window->channelList->setCurrentIndex(-1);
  save(path);
  EXPECT_EQ(files.asked().back().suggested, u8("KD-MW806.json"));
  // A default QJsonValue is null, while a missing key would give an undefined value, so this
  // requires the key to be present and null.
  EXPECT_EQ(object(contents(path)).value("frequency"), QJsonValue());
}

TEST_F(SettingsFiles, SaveIsRefusedWhenEveryListIsEmpty) {
  for (QComboBox* list : {window->channelList, window->powerList, window->airRateList,
                          window->serialSpeedList, window->serialParityList})
    list->setCurrentIndex(-1);
  expectWarning("没有可保存的参数!");
  window->saveSettingsAction->trigger();
  // The refusal comes before the chooser is asked for a path.
  EXPECT_TRUE(files.asked().empty());
}

TEST_F(SettingsFiles, ALoadFillsTheListsAsPicksWouldAndSendsNothing) {
  const QString path = dir.filePath("unit.json");
  // The file's frequency does not belong to channel 12. The window shows 491.63MHz, the channel's
  // own frequency, so the number in the file has no effect.
  put(path, R"({"channel": 12, "frequency": "1.00MHz", "power": "low", "air_rate": "50K",
               "serial_speed": 4800, "parity": "E"})");
  const QString panel1 = panel(1);
  const auto sentBefore = sent();
  load(path);
  EXPECT_EQ(shown(), (Shown{"12", "[491.63MHz]", u8("低(+1dBm)"), "50K", "4800", u8("偶校验")}));
  EXPECT_EQ(files.asked().at(0).filter, u8("参数文件 (*.json)"));
  EXPECT_EQ(panel(2), u8("已载入 unit.json，按\"写电台\"写入电台"));
  EXPECT_EQ(panel(1), panel1);
  EXPECT_EQ(dialog->speedList->currentText(), "9600");
  EXPECT_EQ(dialog->parityList->currentText(), u8("NONE(无校验)"));
  // Leaves time for a command sent late by a timer, which the comparison would then show.
  clock.advance(3000);
  EXPECT_EQ(sent(), sentBefore);
  // The broadcast page has a channel list of its own, which a load does not touch.
  EXPECT_EQ(window->broadcastChannelList->currentText(), "1");
}

TEST_F(SettingsFiles, NullOrMissingSettingsLeaveTheirListsAsTheyWere) {
  // Starting from values other than the defaults makes a list that was reset distinguishable from
  // one that was left alone.
  pickNonDefaults();
  const Shown before = shown();
  const QString path = dir.filePath("power-only.json");
  // The channel is null and the air rate is missing; both count as not given. A serial pair that
  // is null on both sides is accepted, unlike a pair with one half.
  put(path, R"({"channel": null, "power": "middle", "serial_speed": null, "parity": null})");
  load(path);
  Shown expected = before;
  expected.power = u8("中(+11dBm)");
  EXPECT_EQ(shown(), expected);
  EXPECT_EQ(panel(2), u8("已载入 power-only.json，按\"写电台\"写入电台"));
}

TEST_F(SettingsFiles, ABadFileShowsOneBoxAndChangesNothing) {
  // Keyed by the name of each bad file, with %1 replaced by its path. Control characters from a
  // file appear in the box as visible escapes.
  const std::map<std::string, std::string> texts = {
      {"missing", "找不到参数文件: %1"},
      {"directory", "不是参数文件: %1"},
      {"fifo", "不是参数文件: %1"},
      {"empty", "不是参数文件: %1"},
      {"not_json", "不是参数文件: %1"},
      {"two_objects", "不是参数文件: %1"},
      {"array", "不是参数文件: %1"},
      {"number", "不是参数文件: %1"},
      {"unknown_key", "参数文件中有未知的键\"chanel\"(值为7)!"},
      {"channel_out_of_range", "参数文件中键\"channel\"的值17不正确，应为1到16!"},
      {"channel_zero", "参数文件中键\"channel\"的值0不正确，应为1到16!"},
      {"channel_fraction", "参数文件中键\"channel\"的值7.5不正确，应为1到16!"},
      {"channel_as_text", "参数文件中键\"channel\"的值\"7\"不正确，应为1到16!"},
      {"power_upper_case",
       "参数文件中键\"power\"的值\"HIGH\"不正确，应为\"high\"、\"middle\"或\"low\"!"},
      {"power_as_number", "参数文件中键\"power\"的值8不正确，应为\"high\"、\"middle\"或\"low\"!"},
      {"air_rate_lower_case",
       "参数文件中键\"air_rate\"的值\"10k\"不正确，应为\"2400\"、\"4800\"、\"10K\"、\"20K\"、"
       "\"50K\"或\"100K\"!"},
      {"speed_out_of_range",
       "参数文件中键\"serial_speed\"的值57600不正确，应为1200、2400、4800、9600、19200或38400!"},
      {"speed_below_the_list",
       "参数文件中键\"serial_speed\"的值600不正确，应为1200、2400、4800、9600、19200或38400!"},
      {"parity_lower_case", "参数文件中键\"parity\"的值\"e\"不正确，应为\"N\"、\"O\"或\"E\"!"},
      {"parity_unknown", "参数文件中键\"parity\"的值\"X\"不正确，应为\"N\"、\"O\"或\"E\"!"},
      {"speed_without_parity", "参数文件中键\"serial_speed\"须与\"parity\"同时给出!"},
      {"parity_without_speed", "参数文件中键\"parity\"须与\"serial_speed\"同时给出!"},
      {"failed_read", "参数文件记录的是一次失败的读取(状态6)，不是可写入的参数!"},
      {"status_not_a_number", "参数文件记录的是一次失败的读取(状态\"0\")，不是可写入的参数!"},
      {"repeated_key", "参数文件中键\"channel\"出现了两次!"},
      {"repeated_key_escaped", "参数文件中键\"channel\"出现了两次!"},
      {"control_characters_in_a_key", "参数文件中有未知的键\"\\u001b[2Jx\"(值为1)!"},
      {"control_characters_in_a_value",
       "参数文件中键\"power\"的值\"\\u009b31m\\u000ahigh\"不正确，应为\"high\"、\"middle\"或\"low\""
       "!"},
      {"sets_nothing", "参数文件中没有任何参数!"},
      {"invalid_utf8", "不是参数文件: %1"},
      {"nul_byte", "不是参数文件: %1"},
      {"over_64_kib", "不是参数文件(大于64KB): %1"},
  };
  pickNonDefaults();
  const Shown before = shown();
  window->statusPanels->setPanelText(2, "before");
  for (const BadSettingsFile& bad : badSettingsFiles()) {
    // A bad file added to the shared list without a text here stops the test with its name, before
    // texts.at() could throw.
    ASSERT_EQ(texts.count(bad.name), 1u) << "no wording for " << bad.name;
    const QString path = makeBadSettingsFile(dir, bad);
    // Queued anew for each file, so the outstanding count below shows whether this very file
    // opened its box.
    boxes.expect(BoxKind::Warning,
                 u8(texts.at(bad.name).c_str()).replace("%1", systemWritten(path)));
    load(path);
    EXPECT_EQ(boxes.outstanding(), 0) << bad.name;
    EXPECT_EQ(shown(), before) << bad.name;
    EXPECT_EQ(panel(2), "before") << bad.name;
  }
}

// This entry point takes the path directly, without the chooser. The valid channel 7 is not
// applied either: the whole file is checked before any list changes.
TEST_F(SettingsFiles, ACommandLineFileIsCheckedAlike) {
  const QString path = dir.filePath("bad.json");
  put(path, R"({"channel": 7, "power": "HIGH"})");
  expectWarning("参数文件中键\"power\"的值\"HIGH\"不正确，应为\"high\"、\"middle\"或\"low\"!");
  window->loadSettingsFile(path);
  EXPECT_EQ(window->channelList->currentText(), "1");
  EXPECT_EQ(window->powerList->currentText(), u8("高(+20dBm)"));
}

TEST_F(SettingsFiles, BothItemsAreRefusedWhileAnOperationRuns) {
  window->readAction->trigger();
  // After 2000 ms the read is still scanning, as its third probe left at 1600 ms.
  clock.advance(2000);
  ASSERT_EQ(WorkMode, Mode::Read);
  // Queued in the order they open: the two refusals at once, then the read's own success box
  // during the last 4000 ms.
  expectWarning("请先停止其他设置模式!");
  expectWarning("请先停止其他设置模式!");
  expectInformation("读取成功！");
  window->saveSettingsAction->trigger();
  window->loadSettingsAction->trigger();
  EXPECT_TRUE(files.asked().empty());
  clock.advance(4000);

  // A running broadcast blocks the load just as a read does.
  window->onPowerBroadcastStartClicked();
  ASSERT_NE(WorkMode, Mode::Idle);
  expectWarning("请先停止其他设置模式!");
  window->loadSettingsAction->trigger();
  EXPECT_TRUE(files.asked().empty());
  window->onPowerBroadcastStopClicked();
}

TEST_F(SettingsFiles, AFailedOrCancelledSaveKeepsTheOldFile) {
  const QString old = dir.filePath("old.json");
  const QByteArray oldText = R"({"channel": 3})";
  put(old, oldText);

  // A cancelled chooser gives an empty path, and nothing is written.
  save(QString());
  EXPECT_EQ(contents(old), oldText);

  // A path under a regular file cannot be written, whoever runs the test; the box gives the
  // system's own reason.
  const QString underAFile = old + "/new.json";
  // Opening the same path directly yields the system's message for this failure, so the expected
  // text does not depend on the platform's wording.
  QFile refused(underAFile);
  ASSERT_FALSE(refused.open(QIODevice::WriteOnly));
  boxes.expect(BoxKind::Warning,
               u8("参数文件保存失败: ") + systemWritten(underAFile) + "\n" + refused.errorString());
  save(underAFile);
  EXPECT_EQ(contents(old), oldText);

  // The file system refuses the new text half-way (a file-size limit binds root too): the old
  // file stays whole and no temporary file is left beside it.
  if (!kFileSizeLimits) return;
  // The saved parameters are far longer than 16 bytes, so the write breaks off part-way.
  FileSizeLimit limit(16);
  // By the time the box opens the save has failed, and lifting the limit there keeps it from
  // cutting other files this process writes.
  boxes.onOpen = [&](const FakeMessageBoxes::Box&) { limit.lift(); };
  boxes.expect(BoxKind::Warning,
               u8("参数文件保存失败: ") + systemWritten(old) + "\nFile too large");
  save(old);
  // Repeated for the case that no box opened and the handler never ran.
  limit.lift();
  EXPECT_EQ(contents(old), oldText);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.json"});
}

TEST_F(SettingsFiles, ASaveTakesTheFrequencyWithTheListsBeforeTheFileDialogOpens) {
  // A channel reply interpreted while the dialog is open changes the lists and the edit.
  sim::ModemSettings atThePortsSettings = modem.settings();
  // The fixture's modem runs at 19200 odd while the PC port is at 9600 without parity; this puts
  // both on the same line settings.
  atThePortsSettings.serialBaud = 9600;
  atThePortsSettings.parity = 'N';
  modem.setSettings(atThePortsSettings);
  // Runs while the chooser is open. The 500 ms let the polls hand the reply over, and the
  // assertion confirms that the window really moved to channel 9.
  files.whileOpen = [this] {
    link.inject("XD:9[489.88MHz]\r\n");
    clock.advance(500);
    ASSERT_EQ(window->channelList->currentText(), "9");
  };
  const QString path = dir.filePath("taken-at-once.json");
  save(path);
  const QJsonObject saved = object(contents(path));
  // Both values come from before the dialog opened. Taking either one afterwards would pair
  // channel 1 with channel 9's frequency or the reverse.
  EXPECT_EQ(saved.value("channel"), 1);
  EXPECT_EQ(saved.value("frequency"), "485.88MHz");
}

TEST_F(SettingsFiles, ALoadedSerialSettingThenAWriteBringsTheDialogInLineAndTheNextScanFollows) {
  // The modem's port runs at 19200 odd; the file asks for 4800 even.
  dialog->speedList->setCurrentIndex(4);
  dialog->parityList->setCurrentIndex(1);
  dialog->onOpenClicked();
  const QString path = dir.filePath("slow-line.json");
  put(path, R"({"channel": 3, "serial_speed": 4800, "parity": "E"})");
  load(path);
  EXPECT_EQ(dialog->speedList->currentText(), "19200") << "a load touches no port setting";
  link.clearReceived();

  expectInformation("设置成功!");
  const int64_t start = clock.now();
  window->writeAction->trigger();
  // The probe leaves at 0 ms and is recognised at the 800 ms tick; the four steps follow from 1600
  // ms at intervals of 800 ms, the last at 4000 ms.
  clock.advance(6000);
  std::vector<std::pair<std::string, int64_t>> sinceStart;
  for (const auto& [command, at] : wire()) sinceStart.push_back({command, at - start});
  // The file names only the channel and the serial pair, so the power and air rate sent are those
  // the window already showed.
  EXPECT_EQ(sinceStart, (std::vector<std::pair<std::string, int64_t>>{{"%^CTS\r\n", 0},
                                                                      {"XD:3\r\n", 1600},
                                                                      {"GL:8\r\n", 2400},
                                                                      {"KZSULV:2400\r\n", 3200},
                                                                      {"CKSULV:4800E\r\n", 4000}}));
  EXPECT_EQ(modem.settings().serialBaud, 4800);
  EXPECT_EQ(modem.settings().parity, 'E');
  // The completed write, not the load, moves the dialog to the modem's new settings. The next scan
  // takes its starting point from there.
  EXPECT_EQ(dialog->speedList->currentText(), "4800");
  EXPECT_EQ(dialog->parityList->currentText(), u8("EVEN(偶校验)"));
  EXPECT_EQ(panel(1), u8("4800,8,1,1,EVEN(偶校验)"));
  EXPECT_EQ(link.pcLine().baudRate, 19200) << "the PC port stays where the modem was found";

  link.clearReceived();
  expectInformation("成功检测到电台！");
  window->detectAction->trigger();
  // Covers two scan ticks, so a single received command shows that the scan ended with its first
  // probe.
  clock.advance(2000);
  ASSERT_EQ(link.received().size(), 1u);
  EXPECT_EQ(link.received()[0].line.baudRate, 4800);
  EXPECT_EQ(link.received()[0].line.parity, Parity::Even);
  EXPECT_TRUE(link.received()[0].heard);
}

}  // namespace

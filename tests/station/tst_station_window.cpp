/*
 * Runs the production line window against simulated modems and checks what a worker and the log
 * would see: tiles, buttons, counters, message boxes and rows. A test adds its lines first, opens
 * the window with command line arguments, starts it and lets time pass with runFor(), whose true
 * result means the run has ended. Lines are numbered from 1 in the order they are added, as in
 * /dev/modem1, while tiles are numbered from 0. A message box has to be announced with
 * boxes.expect() before the step that raises it.
 */
#include <QShortcut>

#include "StationFixture.h"
#include "ui/Language.h"

using station::UnitOutcome;

namespace {

// The settings unit.json asks for. A unit that already has them is recorded as already set, not as
// changed.
const sim::ModemSettings kFileSettings = unitAt(5, '1', "20K", 19200, 'O');

QString utf8(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

class StationWindowTest : public StationFixture {};

// The modem on the line differs from the file, so a start that went ahead would have something to
// write. Each case has one fault and expects its warning, no run, nothing sent and no log file
// under the default name.
TEST_F(StationWindowTest, StartChecksEverythingFirstAndSendsNothingOnAFault) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}});
  const QString badFile = writeFile("bad.json", R"({"channel": 17})");
  const QString otherCsv = writeFile("other.csv", "");
  // The first line is not the log's header, so the last case expects the start to refuse this file
  // and to quote the header, not to add rows to it.
  logFiles.replace(folder.filePath("other.csv").toStdString(), "name,address\n");
  struct Case {
    QStringList arguments;
    bool untick;
    QString box;
  };
  const Case cases[] = {
      {{"--port", "/dev/modem1"}, false, utf8("请先选择参数文件!")},
      {{"--from", badFile, "--port", "/dev/modem1"},
       false,
       utf8("参数文件中键\"channel\"的值17不正确，应为1到16!")},
      {{"--from", folder.filePath("unit.json")}, false, utf8("请至少选择一个端口!")},
      {{"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"},
       true,
       utf8("请至少选择一个端口!")},
      {{"--from", folder.filePath("unit.json"), "--port", "/dev/modem1", "--log", otherCsv},
       false,
       utf8("日志文件无法打开: ") + otherCsv +
           "\nits first line is not the provision log's header (" +
           QString::fromStdString(production::kProvisionLogHeader) + ")"},
  };
  for (const Case& c : cases) {
    station::StationWindow& station = open(c.arguments);
    // A port given on the command line is ticked when the window opens, so this case is the worker
    // taking the tick away.
    if (c.untick) child<QCheckBox>("port1")->setChecked(false);
    boxes.expect(BoxKind::Warning, c.box);
    station.start();
    EXPECT_FALSE(station.running()) << c.box.toStdString();
    EXPECT_TRUE(sent(1).empty()) << "nothing is sent: " << c.box.toStdString();
    EXPECT_FALSE(logFiles.exists(folder.filePath("dravlin-2027-01-01.csv").toStdString()))
        << "no log is created: " << c.box.toStdString();
  }
}

// Four units on two ports, one for each ending: changed, pulled out during the write, refused and
// already set. The count of 4 covers both ports together, and reaching it ends the run.
TEST_F(StationWindowTest, UnitsOnTwoPortsAreConfiguredCountedShownAndLogged) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')},
           {unitAt(2, '8', "2400", 9600, 'N'), Trouble::Refusal},
           {kFileSettings}},
          6000, 1500);
  addLine({{unitAt(3, '5', "50K", 4800, 'E'), Trouble::PulledMidWrite}}, 30000, 1500);
  station::StationWindow& station = open({"--from", folder.filePath("unit.json"), "--port",
                                          "/dev/modem1", "--port", "/dev/modem2", "--count", "4"});
  EXPECT_EQ(child<QLabel>("settingsLine")->text(),
            utf8("信道 5 [487.71MHz]，低(+1dBm)，20K，19200 奇校验"));
  station.start();
  ASSERT_TRUE(station.running());
  EXPECT_EQ(serial.served, (QMap<int, QString>{{1, "/dev/modem1"}, {2, "/dev/modem2"}}));
  EXPECT_EQ(tileText(0), utf8("/dev/modem1: 等待电台\n"));

  const bool finished = runFor(60000);
  ASSERT_TRUE(finished) << tileText(0).toStdString() << "\n" << tileText(1).toStdString();
  const QString log = folder.filePath("dravlin-2027-01-01.csv");
  const std::vector<std::string> rows = logLines(log);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], production::kProvisionLogHeader);
  std::vector<std::string> ports;
  for (std::size_t i = 1; i < rows.size(); ++i)
    ports.push_back(rows[i].substr(0, rows[i].find(",", 30)));
  // The rows are the command line's own: unit by unit as each was finished.
  EXPECT_NE(rows[1].find(",/dev/modem1,1,0,\"changed channel 1 -> 5"), std::string::npos)
      << rows[1];
  // After the port come the unit's number and its status. Units are numbered across both ports:
  // /dev/modem1 has 1, 3 and 4, and /dev/modem2 has 2.
  EXPECT_NE(rows[2].find(",/dev/modem2,2,6,"), std::string::npos) << rows[2];
  EXPECT_NE(rows[3].find(",/dev/modem1,3,4,\"the modem refused power low"), std::string::npos)
      << rows[3];
  EXPECT_NE(rows[4].find(",/dev/modem1,4,0,already set,"), std::string::npos) << rows[4];

  EXPECT_EQ(station.counters().tally.done, 1);
  EXPECT_EQ(station.counters().tally.alreadySet, 1);
  EXPECT_EQ(station.counters().tally.failed, 2);
  EXPECT_EQ(bell.rings, 2) << "the bell rings for each failure";
  EXPECT_TRUE(
      child<QLabel>("counters")->text().startsWith(utf8("完成 1    已是目标设置 1    失败 2")));

  auto* table = child<QTableWidget>("results");
  // The cells below are read through pointers, so a table with fewer rows has to end the test
  // here. Row 0 is unit 4 and row 3 is unit 1.
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->item(0, 2)->text(), "4") << "newest first";
  EXPECT_EQ(table->item(0, 3)->text(), utf8("已是目标设置"));
  EXPECT_EQ(table->item(1, 3)->text(), utf8("失败 ✗"));
  EXPECT_EQ(table->item(3, 1)->text(), "/dev/modem1");
  // The message is the row's first quoted field. The text taken starts one past the first quote,
  // and its length is the distance to the second quote less one, so neither quote is included.
  EXPECT_EQ(table->item(3, 4)->text().toStdString(),
            rows[1].substr(rows[1].find('"') + 1,
                           rows[1].find('"', rows[1].find('"') + 1) - rows[1].find('"') - 1))
      << "the log's message as the log has it";

  // The count is reached: every station stops; the tiles keep their last results.
  EXPECT_EQ(tileText(0), utf8("/dev/modem1: 已是目标设置\n第 4 台\n已停止"));
  // The unit was pulled out while its power was being written: the channel had been acknowledged,
  // the power had not, and the last two settings were still to be sent.
  EXPECT_EQ(tileText(1),
            utf8("/dev/modem2: 失败 ✗\n第 2 台\n电台没有确认设置\n已写入: 信道 5\n未确认: "
                 "功率 低(+1dBm)\n未写入: 空中波特率 20K，串口 19200 奇校验\n已停止"));
  EXPECT_TRUE(child<QPushButton>("startButton")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("stopButton")->isEnabled());
}

TEST_F(StationWindowTest, APortThatCannotBeOpenedWaitsForItsDevice) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}}, 6000, 1500);
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}}, 30000, 1500);
  // Taking the entry out of the router makes the port impossible to open. The map holds a plain
  // pointer, so the line itself lives on and can be put back later.
  SerialBackend* second = router.ports[2];
  router.ports.erase(2);
  station::StationWindow& station = open(
      {"--from", folder.filePath("unit.json"), "--port", "/dev/modem1", "--port", "/dev/modem2"});
  station.start();
  EXPECT_EQ(tileText(1), utf8("/dev/modem2: 等待设备\n端口无法打开，设备接入后自动继续"));
  runFor(3000, false);
  router.ports[2] = second;
  runFor(1000, false);
  const QString joined = tileText(1);
  // Both texts are right at this moment: the port may still be waiting or may already have its
  // unit. That unit is number 2, as the first port has taken number 1.
  EXPECT_TRUE(joined == utf8("/dev/modem2: 等待电台\n") ||
              joined.startsWith(utf8("/dev/modem2: 正在配置\n第 2 台\n")))
      << joined.toStdString();
  // No --count was given, so the run goes on after both units are done.
  ASSERT_FALSE(runFor(12000, false));
  EXPECT_TRUE(tileText(1).startsWith(utf8("/dev/modem2: 完成 ✓\n第 2 台\n")))
      << tileText(1).toStdString();
}

TEST_F(StationWindowTest, StopFinishesTheUnitInProgressAndClosingAsksThenRecordsItAsFarAsItGot) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}, {unitAt(1, '8', "2400", 9600, 'N')}}, 20000, 1500);
  station::StationWindow& station =
      open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"});
  station.start();
  // Stop while the first unit is being written: it is finished and recorded.
  while (lineHeardWrites(1).empty()) runFor(1, false);
  EXPECT_EQ(tileText(0), utf8("/dev/modem1: 正在配置\n第 1 台\n写入信道 5"));
  // Stopping is not immediate while a unit is being written: the run goes on until that unit is
  // recorded, but the button is disabled at once.
  station.stop();
  EXPECT_TRUE(station.running());
  EXPECT_FALSE(child<QPushButton>("stopButton")->isEnabled());
  ASSERT_TRUE(runFor(10000));
  const QString log = folder.filePath("dravlin-2027-01-01.csv");
  ASSERT_EQ(logLines(log).size(), 2u);
  EXPECT_NE(logLines(log)[1].find(",/dev/modem1,1,0,"), std::string::npos);

  // Start again (the first unit, still there, is already set), and close the window while
  // the next unit is being written.
  station.start();
  // 21500 is the sum of the two times given to addLine, 20000 and 1500, so a setting sent from
  // then on belongs to the second unit. The limit on the clock ends the loop if none is sent.
  while (clock.now() < 60000 && (settingsSent.empty() || settingsSent.back().first < 21500))
    runFor(1, false);
  EXPECT_TRUE(tileText(0).startsWith(utf8("/dev/modem1: 正在配置\n第 2 台\n写入")))
      << tileText(0).toStdString();
  questions.answer = false;
  EXPECT_FALSE(station.close()) << "the worker said no: the run goes on";
  EXPECT_TRUE(station.running());
  questions.answer = true;
  EXPECT_TRUE(station.close());
  EXPECT_EQ(questions.asked.size(), 2);
  const auto rows = logLines(log);
  // The header, the unit of the first run, and two rows of the second run, which adds to the same
  // log. Numbering begins again with each start, so the same modem is unit 1 twice.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(rows[2].find(",/dev/modem1,1,0,already set"), std::string::npos) << rows[2];
  EXPECT_NE(rows[3].find(",/dev/modem1,2,6,\"interrupted before the unit was finished; "
                         "acknowledged: none; sent without acknowledgement: channel 5;"),
            std::string::npos)
      << rows[3];
}

TEST_F(StationWindowTest, TheCommandLineButtonShowsTheStationsCommand) {
  addLine({{kFileSettings}});
  station::StationWindow& station =
      open({"--from", "/line/unit5.json", "--port", "/dev/modem1", "--count", "40"});
  // The command is made from the choices alone, without a start. No --log was given, so the
  // default name with the date is written out in full.
  boxes.expect(BoxKind::Information,
               utf8("以同样的设置启动生产线的命令(可用于快捷方式):\n\ndravlin --station --from "
                    "/line/unit5.json --log ") +
                   folder.filePath("dravlin-2027-01-01.csv") + " --port /dev/modem1 --count 40");
  station.showCommandLine();
}

TEST_F(StationWindowTest, TheListingComesLaterAndARefreshKeepsWhatIsTicked) {
  addLine({{kFileSettings}});
  lister.devices.append(SerialDevice{"/dev/modem3", {}, "spare adapter", {}, {}});
  station::StationWindow& station =
      open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"}, false);
  EXPECT_FALSE(child<QPushButton>("startButton")->isEnabled()) << "no Start before the listing";
  EXPECT_EQ(child<QLabel>("portsStatus")->text(), utf8("正在列出串口......"));
  // Called directly, past the disabled button, start() itself has to refuse while the ports are
  // not known.
  station.start();
  EXPECT_FALSE(station.running());
  lister.answer();
  ASSERT_NE(child<QCheckBox>("port2"), nullptr);
  EXPECT_TRUE(child<QCheckBox>("port1")->isChecked());
  EXPECT_FALSE(child<QCheckBox>("port2")->isChecked());
  // The worker unticks the command line's port and ticks the spare one; a refresh keeps that.
  child<QCheckBox>("port1")->setChecked(false);
  child<QCheckBox>("port2")->setChecked(true);
  lister.devices.append(SerialDevice{"/dev/modem0", {}, "bench adapter", {}, {}});
  child<QPushButton>("refreshButton")->click();
  EXPECT_EQ(lister.asked, 2);
  lister.answer();
  // The new device takes the first place, so the boxes move: port1 was /dev/modem1 and is now
  // /dev/modem0, and /dev/modem3 goes from port2 to port3. Ticks have to follow the device and not
  // the box's number, or the wrong ports would be started.
  EXPECT_EQ(child<QCheckBox>("port1")->text(), "COM1  /dev/modem0  bench adapter");
  EXPECT_FALSE(child<QCheckBox>("port1")->isChecked());
  EXPECT_FALSE(child<QCheckBox>("port2")->isChecked()) << "/dev/modem1 stays unticked";
  EXPECT_TRUE(child<QCheckBox>("port3")->isChecked()) << "/dev/modem3 stays ticked";
  EXPECT_EQ(station.choices().ports, QStringList{"/dev/modem3"});
}

TEST_F(StationWindowTest, EveryButtonHasAnAccessKeyAndF5AndEscStartAndStop) {
  addLine({{kFileSettings}});
  open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"});
  // In Qt an ampersand before a character makes it the access key, while a doubled one only shows
  // an ampersand.
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    EXPECT_TRUE(button->text().contains(QRegularExpression("&[^& ]")))
        << button->objectName().toStdString();
  }
  QStringList keys;
  for (QShortcut* shortcut : window->findChildren<QShortcut*>()) keys << shortcut->key().toString();
  EXPECT_TRUE(keys.contains("F5"));
  EXPECT_TRUE(keys.contains("Esc"));
  for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    // Emitting the signal runs what is connected to the key without the window needing the focus,
    // which a real key press would.
    if (shortcut->key() == QKeySequence(Qt::Key_F5)) emit shortcut->activated();
  }
  EXPECT_TRUE(window->running()) << "F5 started";
  for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    if (shortcut->key() == QKeySequence(Qt::Key_Escape)) emit shortcut->activated();
  }
  EXPECT_TRUE(runFor(3000)) << "Esc stopped a station waiting for a unit";
}

TEST_F(StationWindowTest, TheWindowAndItsTilesSpeakEnglishWithTheTranslation) {
  Translations translations;
  // Installed before the window is opened, so that its texts are looked up in English from the
  // beginning.
  ASSERT_TRUE(translations.install(Language::English, QStringLiteral(DRAVLIN_QM_DIR)));
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}}, 20000, 1500);
  station::StationWindow& station =
      open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1", "--port", "COM9"});
  EXPECT_EQ(station.windowTitle(), "Dravlin production line");
  EXPECT_EQ(child<QPushButton>("startButton")->text(), "&Start  F5");
  EXPECT_EQ(child<QLabel>("settingsLine")->text(),
            "Channel 5 [487.71MHz], Low 1dBm, 20K, 19200 Odd");
  station.start();
  EXPECT_EQ(tileText(1), "COM9: No such device\nThis port name stands for no device");
  runFor(5000, false);
  EXPECT_TRUE(
      tileText(0).startsWith("/dev/modem1: Done ✓\nUnit 1\nchannel 1 → 5, power High 20dBm → "
                             "Low 1dBm"))
      << tileText(0).toStdString();
}

TEST_F(StationWindowTest, ALogThatCannotBeWrittenStopsTheLineAndSaysSo) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}, {unitAt(2, '8', "2400", 9600, 'N')}}, 4000, 1500);
  station::StationWindow& station =
      open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"});
  station.start();
  // The space runs out only after the start, when the header is already in the log, so the first
  // row is the write that fails.
  logFiles.spaceLeft = 0;
  const QString log = folder.filePath("dravlin-2027-01-01.csv");
  boxes.expect(BoxKind::Warning,
               utf8("日志文件无法写入，生产线已停止: ") + log + "\nNo space left on device");
  ASSERT_TRUE(runFor(20000)) << "the line stops once the log takes no more rows";
  EXPECT_EQ(logLines(log), std::vector<std::string>{production::kProvisionLogHeader})
      << "no part of a row is left in the log";
  EXPECT_EQ(station.counters().tally.done, 1) << "the unit is still counted and shown";
  EXPECT_TRUE(tileText(0).startsWith(utf8("/dev/modem1: 完成 ✓"))) << tileText(0).toStdString();
}

// The jig's adapter drops out for a moment: under a unit being configured, the unit is
// configured again once it is back and recorded once, its tile saying the dropout; under a
// unit already recorded, it is still the same unit: no second row.
TEST_F(StationWindowTest, AnAdapterGlitchLeavesOneRowPerUnit) {
  addLine({{unitAt(1, '8', "2400", 9600, 'N')}}, 60000, 1500);
  station::StationWindow& station =
      open({"--from", folder.filePath("unit.json"), "--port", "/dev/modem1"});
  int64_t pulledAt = -1;
  // Pulls the device just before the first write that begins with GL:, so the unit is caught in
  // the middle of being configured. Once pulledAt is set the hook does nothing more, and the
  // second attempt can go through.
  router.beforeWrite = [&](int, const std::string& bytes) {
    if (pulledAt < 0 && bytes.rfind("GL:", 0) == 0) {
      pulledAt = clock.now();
      link(1).setDevicePresent(false);
    }
  };
  station.start();
  while (pulledAt < 0 && clock.now() < 10000) runFor(1, false);
  // Without this the rest could pass with no dropout at all.
  ASSERT_GE(pulledAt, 0) << "the device was pulled during the write";
  runFor(400, false);
  link(1).setDevicePresent(true);
  runFor(6000, false);
  const QString log = folder.filePath("dravlin-2027-01-01.csv");
  ASSERT_EQ(logLines(log).size(), 2u) << "one row for the unit";
  EXPECT_NE(logLines(log)[1].find(",/dev/modem1,1,0,"), std::string::npos) << logLines(log)[1];
  EXPECT_TRUE(tileText(0).startsWith(utf8("/dev/modem1: 完成 ✓\n第 1 台\n")))
      << tileText(0).toStdString();
  EXPECT_TRUE(tileText(0).contains(utf8("期间设备曾断开，已重新配置")))
      << tileText(0).toStdString();

  // A glitch under the recorded unit still on the jig.
  link(1).setDevicePresent(false);
  runFor(400, false);
  link(1).setDevicePresent(true);
  runFor(6000, false);
  EXPECT_EQ(logLines(log).size(), 2u) << "the same unit, not recorded again";
  EXPECT_EQ(station.counters().tally.done, 1);
  // The unit now has the file's settings, so if it were taken for a new one after the glitch, it
  // would be counted here as already set.
  EXPECT_EQ(station.counters().tally.alreadySet, 0);
  EXPECT_TRUE(tileText(0).startsWith(utf8("/dev/modem1: 完成 ✓"))) << tileText(0).toStdString();
}

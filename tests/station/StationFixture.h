#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "cli/CliFixture.h"
#include "engine/ProductionLine.h"
#include "line/ProvisionReport.h"
#include "station/StationWindow.h"
#include "station/TileView.h"
#include "support/AccessibleTexts.h"
#include "support/FakeFileChooser.h"
#include "support/FakeLogFiles.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeModalDialogs.h"
#include "support/FakeShellOpener.h"

// Hands out the listing when the test says so, as a slow system would.
class FakePortLister : public station::PortLister {
 public:
  void list(std::function<void(const QList<SerialDevice>&)> done) override {
    waiting.push_back(std::move(done));
    ++asked;
  }
  void answer() {
    auto pending = std::move(waiting);
    waiting.clear();
    for (const auto& done : pending) done(devices);
  }
  bool exists(const QString& path) override { return existing.contains(path); }
  QList<SerialDevice> devices;
  QStringList existing;  // devices there but not listed
  std::vector<std::function<void(const QList<SerialDevice>&)>> waiting;
  int asked = 0;
};

// The run's devices go to the simulated modems by their sio numbers; which path each
// number stands for is kept for the test to see.
class FakeStationSerial : public station::StationSerial {
 public:
  void serve(const QMap<int, QString>& devices) override { served = devices; }
  std::string openFailureReason(const QString& path) override {
    return path.toStdString() + ": no such device";
  }
  // The jig's adapters have no serial number: a device back after a dropout is the same unit.
  std::string adapterSerial(const QString&) override { return {}; }
  QMap<int, QString> served;
};

class CountingBell : public station::Bell {
 public:
  void ring() override { ++rings; }
  int rings = 0;
};

class ScriptedQuestions : public station::Questions {
 public:
  bool confirm(const QString& text) override {
    asked << text;
    return answer;
  }
  bool answer = true;
  QStringList asked;
};

// The station window on the virtual clock against simulated modems on production lines of
// their own, on ports /dev/modem1, /dev/modem2, ... (sio ports 1, 2, ...).
class StationFixture : public CliFixture {
 protected:
  enum class Trouble { None, Refusal, PulledMidWrite };
  struct Script {
    sim::ModemSettings start;
    Trouble trouble = Trouble::None;
  };
  struct Line {
    std::unique_ptr<sim::ProductionLine> line;
    std::vector<Script> scripts;
    int present = 0;  // the unit on the line now, 1-based; 0 for none
  };

  StationFixture() : boxes(clock), dialogs(clock), platform{clock, boxes, shell, dialogs, files} {}

  void SetUp() override {
    CliFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    router.beforeWrite = [this](int port, const std::string& bytes) { troubleAt(port, bytes); };
    writeFile("unit.json",
              R"({"channel": 5, "power": "low", "air_rate": "20K", "serial_speed": 19200, )"
              R"("parity": "O"})");
  }
  void TearDown() override {
    window.reset();
    EXPECT_EQ(boxes.outstanding(), 0) << "a box that was expected did not open";
    CliFixture::TearDown();
  }

  QString writeFile(const QString& name, const std::string& text) {
    const QString path = folder.filePath(name);
    std::ofstream(path.toStdString()) << text;
    return path;
  }

  void addLine(std::vector<Script> scripts, int presentMs = 6000, int absentMs = 1500) {
    std::vector<sim::ModemSettings> starts;
    for (const Script& s : scripts) starts.push_back(s.start);
    sim::ModemEngine& engine = addModem();
    Line line;
    line.line = std::make_unique<sim::ProductionLine>(engine, starts, presentMs, absentMs);
    line.scripts = std::move(scripts);
    lines.push_back(std::move(line));
    lister.devices.append(
        SerialDevice{"/dev/modem" + QString::number(lines.size()), {}, "jig adapter", {}, {}});
  }

  void troubleAt(int port, const std::string& bytes) {
    if (bytes.find(':') != std::string::npos) settingsSent.push_back({clock.now(), bytes});
    if (port < 1 || port > static_cast<int>(lines.size())) return;
    Line& line = lines.at(port - 1);
    if (line.present == 0) return;
    if (line.scripts.at(line.present - 1).trouble == Trouble::PulledMidWrite &&
        bytes.rfind("GL:", 0) == 0) {
      modems.at(port - 1).engine->setPresent(false);
    }
  }

  void advanceLines() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      link(static_cast<int>(i) + 1).received();
      for (const sim::LineChange& change : lines[i].line->advanceTo(clock.now())) {
        sim::ModemEngine& engine = *modems[i].engine;
        engine.setFault(sim::Fault::RejectSettings, false);
        lines[i].present = change.arrives ? change.unit : 0;
        if (change.arrives && lines[i].scripts[change.unit - 1].trouble == Trouble::Refusal) {
          engine.setFaultCommands({"GL:"});
          engine.setFault(sim::Fault::RejectSettings, true);
        }
      }
    }
  }

  // The window, with the command line's station options; the listing is handed out at once
  // unless told otherwise.
  station::StationWindow& open(QStringList arguments = {}, bool answerListing = true) {
    arguments.prepend("--station");
    const WindowArgumentsResult parsed = parseWindowArguments(arguments);
    EXPECT_TRUE(parsed.options.has_value()) << parsed.error.toStdString();
    window = std::make_unique<station::StationWindow>(
        station::StationEnvironment{platform, lister, serial, bell, questions, logFiles,
                                    [this] { return clock.now(); },
                                    [this] { return "2027-01-01T08:00:00.000+00:00"; },
                                    QDate(2027, 1, 1), folder.path(), "dravlin"},
        *parsed.options);
    if (answerListing) lister.answer();
    return *window;
  }

  // Runs the clock until the run has finished or the limit has passed; true when it finished.
  bool runFor(int64_t limitMs, bool untilFinished = true) {
    const int64_t until = clock.now() + limitMs;
    while (clock.now() < until) {
      clock.advance(1);
      advanceLines();
      QCoreApplication::sendPostedEvents();
      if (untilFinished && !window->running()) return true;
    }
    return !window->running();
  }

  template <typename T>
  T* child(const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // What a tile shows, as assistive technology reads it: "port: headline", then its details
  // and its note on lines of their own.
  QString tileText(int index) {
    auto* widget = child<QWidget>(("tile" + std::to_string(index + 1)).c_str());
    if (!widget) return {};
    const auto label = [widget](const char* name) {
      return widget->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    QStringList lines{label("tileDetail"), label("tileNote")};
    lines.removeAll(QString());
    const QString text = label("tilePort") + ": " + label("tileHeadline") + "\n" + lines.join('\n');
    if (kAccessibleTexts) {
      EXPECT_EQ(accessibleNameOf(widget) + "\n" + accessibleDescriptionOf(widget), text);
    }
    return text;
  }
  std::vector<std::string> logLines(const QString& path) {
    std::vector<std::string> out;
    std::string text = logFiles.contents(path.toStdString());
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.push_back(text.substr(start, end - start));
    }
    return out;
  }
  std::string lineHeardWrites(int port) {
    std::string out;
    for (const std::string& line : heard(port)) {
      if (line.find(':') != std::string::npos) out += line;
    }
    return out;
  }

  QTemporaryDir folder;
  FakeMessageBoxes boxes;
  FakeShellOpener shell;
  FakeModalDialogs dialogs;
  FakeFileChooser files;
  Platform platform;
  FakePortLister lister;
  FakeStationSerial serial;
  CountingBell bell;
  ScriptedQuestions questions;
  FakeLogFiles logFiles;
  std::vector<Line> lines;
  std::vector<std::pair<int64_t, std::string>> settingsSent;  // when each setting went out
  std::unique_ptr<station::StationWindow> window;
};

inline sim::ModemSettings unitAt(int channel, char power, const std::string& rate, int baud,
                                 char parity) {
  sim::ModemSettings s;
  s.channel = channel;
  s.powerCode = power;
  s.airRate = rate;
  s.serialBaud = baud;
  s.parity = parity;
  return s;
}

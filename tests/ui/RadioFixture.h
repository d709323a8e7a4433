#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "engine/ModemEngine.h"
#include "link/SimulatedModemLink.h"
#include "platform/Platform.h"
#include "serial/LineSettings.h"
#include "serial/SerialLibrary.h"
#include "support/FakeFileChooser.h"
#include "support/FakeMessageBoxes.h"
#include "support/FakeModalDialogs.h"
#include "support/FakeShellOpener.h"
#include "support/QtPrinters.h"
#include "support/VirtualClock.h"
#include "ui/FakeSerial.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

// The main window and its port dialog on the virtual clock, with the simulated modem
// attached to COM1 in-process. The window is created at time 0 and COM1 opened at 9600 8N1.
class RadioFixture : public ::testing::Test {
 protected:
  explicit RadioFixture(sim::ModemSettings settings = {}) : modem(settings) {}

  void SetUp() override {
    lineSettings::reset();
    resetOperationState();
    sio_set_backend(&link);
    window = std::make_unique<MainWindow>(platform);
    dialog = &window->portDialog();
    dialog->openDefaultPort();
  }

  void TearDown() override {
    EXPECT_EQ(boxes.outstanding(), 0) << "expected boxes that never opened";
    EXPECT_EQ(dialogs.outstanding(), 0) << "expected dialogs that never opened";
    EXPECT_EQ(files.outstanding(), 0) << "expected file dialogs that never opened";
    dialog = nullptr;
    window.reset();
    sio_set_backend(nullptr);
  }

  QString panel(int i) const { return window->statusPanels->panelText(i); }

  // The commands the modem's wire carried, in order.
  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const auto& r : link.received()) out.push_back(r.bytes);
    return out;
  }
  // Only the commands the modem heard at its own line settings.
  std::vector<std::string> heard() const {
    std::vector<std::string> out;
    for (const auto& r : link.received())
      if (r.heard) out.push_back(r.bytes);
    return out;
  }

  // When a received command left the PC: its last byte's arrival less its time on the wire.
  static int64_t sentAt(const sim::SimulatedModemLink::Received& r) {
    const int64_t bits = int64_t(r.bytes.size()) * bitsPerCharacter(r.line);
    return r.at - (bits * 1000 + r.line.baudRate - 1) / r.line.baudRate;
  }

  // The commands on the wire with the times they left the PC.
  std::vector<std::pair<std::string, int64_t>> wire() const {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& r : link.received()) out.push_back({r.bytes, sentAt(r)});
    return out;
  }

  void expectWarning(const char* text, int64_t holdMs = 0) {
    boxes.expect(BoxKind::Warning, QString::fromUtf8(text), holdMs);
  }
  void expectInformation(const char* text, int64_t holdMs = 0) {
    boxes.expect(BoxKind::Information, QString::fromUtf8(text), holdMs);
  }

  VirtualClock clock;
  FakeMessageBoxes boxes{clock};
  FakeShellOpener shell;
  FakeModalDialogs dialogs{clock};
  FakeFileChooser files;
  Platform platform{clock, boxes, shell, dialogs, files};
  sim::ModemEngine modem;
  sim::SimulatedModemLink link{[this] { return clock.now(); }, modem};
  std::unique_ptr<MainWindow> window;
  PortDialog* dialog = nullptr;
};

inline QString u8(const char* s) {
  return QString::fromUtf8(s);
}

// A modem on channel 7 at middle power and 20K in the air; its port at 9600 8N1.
inline sim::ModemSettings channel7Modem() {
  sim::ModemSettings s;
  s.channel = 7;
  s.powerCode = '5';
  s.airRate = "20K";
  return s;
}

// The modem's line at 38400 Bd, and the PC port opened there too.
class FastLineFixture : public RadioFixture {
 protected:
  FastLineFixture() : RadioFixture(at38400()) {}
  static sim::ModemSettings at38400() {
    sim::ModemSettings s;
    s.serialBaud = 38400;
    return s;
  }
  void SetUp() override {
    RadioFixture::SetUp();
    dialog->speedList->setCurrentIndex(5);  // "38400"
    dialog->onOpenClicked();
    ASSERT_EQ(link.pcLine().baudRate, 38400);
  }
};

// The window on a scripted port in place of the simulated modem: COM1 is opened again on it
// at 9600 8N1, every call succeeds unless a result is scripted, and the calls are logged.
class ScriptedPortFixture : public RadioFixture {
 protected:
  void SetUp() override {
    RadioFixture::SetUp();
    serial = std::make_unique<FakeSerial>();
    dialog->onOpenClicked();
    serial->log.clear();
  }
  void TearDown() override {
    serial.reset();
    RadioFixture::TearDown();
  }

  // The logged calls that begin with this text, e.g. "write 1 XD:".
  std::vector<std::string> calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : serial->log)
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }

  std::unique_ptr<FakeSerial> serial;
};

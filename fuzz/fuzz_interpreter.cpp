// The reply interpreter of a real main window (offscreen, with its port dialog) on arbitrary
// received text. The first two bytes choose the operation state the text arrives in and
// whether it goes straight to the interpreter or through the 100 ms reception poll; the
// rest is the text. Boxes return at once and every serial call succeeds. Checked: nothing
// crashes, the box guard is released, the state moves only as replies allow, the gathered
// text stays bounded, and what the window shows of the modem's text is plain printable ASCII.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "serial/LineSettings.h"
#include "serial/SerialLibrary.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_interpreter: %s\n", what);
  std::abort();
}

// Timers that never fire: the fuzzer drives the poll itself, so each input is replayable.
class InertTimer : public Timer {
 public:
  void setInterval(int ms) override { interval_ = ms; }
  int interval() const override { return interval_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool enabled() const override { return enabled_; }

 private:
  int interval_ = 0;
  bool enabled_ = false;
};

class InertTimers : public TimerFactory {
 public:
  std::unique_ptr<Timer> createTimer() override { return std::make_unique<InertTimer>(); }
};

class NoShell : public ShellOpener {
 public:
  bool open(const QString&) override { return false; }
  bool openAsPlainText(const QString&) override { return false; }
};

// No file is ever chosen: a file dialog ends as if cancelled.
class NoFiles : public FileChooser {
 public:
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// The port dialog is never shown here; a showing ends at once.
class ClosingDialogs : public ModalDialogs {
 public:
  int exec(QDialog&) override { return 0; }
};

class ClosingBoxes : public MessageBoxes {
 public:
  void show(BoxKind, const QString&) override { ++shown; }
  int shown = 0;
};

// A port that takes every call; what the modem sends waits in a queue until read.
class AcceptingSerial : public SerialBackend {
 public:
  int open(int) override { return kSioOk; }
  int close(int) override { return kSioOk; }
  int baud(int, int) override { return kSioOk; }
  int ioctl(int, int, int) override { return kSioOk; }
  int write(int, const char*, int len) override { return len; }
  int read(int, char* buf, int len) override {
    int n = 0;
    for (; n < len && !pending.empty(); ++n) {
      buf[n] = pending.front();
      pending.pop_front();
    }
    return n;
  }
  int iqueue(int) override { return static_cast<int>(pending.size()); }

  std::deque<char> pending;
};

struct World {
  InertTimers timers;
  ClosingBoxes boxes;
  NoShell shell;
  ClosingDialogs dialogs;
  NoFiles files;
  Platform platform{timers, boxes, shell, dialogs, files};
  AcceptingSerial serial;
  std::unique_ptr<MainWindow> window;
};

World* world = nullptr;

const QString* const kActions[] = {
    nullptr,
    &kActionRead,
    &kActionWrite,
    &kActionTxTest,
    &kActionRxTest,
    &kActionOasOn,
    &kActionOasOff,
    &kActionAirWriteChannel,
    &kActionFrequencyUp,
    &kActionFrequencyDown,
};

bool isPrintableAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  }
  return true;
}

void resetWindow(MainWindow& window, PortDialog& dialog) {
  resetOperationState();
  window.selectDefaults();
  window.receivedText.clear();
  window.lastReceivedChunk.clear();
  for (int panel = 1; panel <= 2; ++panel) window.statusPanels->setPanelText(panel, QString());
  dialog.speedList->setCurrentIndex(3);
  dialog.parityList->setCurrentIndex(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argv)[0], nullptr};
  (void)argc;
  new QApplication(qtArgc, qtArgv);
  world = new World;
  sio_set_backend(&world->serial);
  lineSettings::reset();
  world->window = std::make_unique<MainWindow>(world->platform);
  world->window->portDialog().openDefaultPort();
  world->window->show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  MainWindow& window = *world->window;
  resetWindow(window, window.portDialog());

  constexpr int kActionCount = sizeof(kActions) / sizeof(kActions[0]);
  const QString* action = kActions[data[0] % kActionCount];
  PendingAction = action ? *action : QString();
  WorkMode = (data[0] / kActionCount) % 9;
  ActionStep = data[1] % 6;
  WriteAckCount = (data[1] / 6) % 5;
  RadioFound = (data[1] / 30) % 2;
  const bool throughPoll = data[1] >= 60;
  const QByteArray text(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));

  const int mode = WorkMode;
  const int step = ActionStep;
  const bool found = RadioFound;
  const int acks = WriteAckCount;

  if (throughPoll) {
    world->serial.pending.assign(text.begin(), text.end());
    // Gathering polls, then the two quiet ones that hand the text over.
    for (int i = 0; i < 3; ++i) {
      window.onReceivePoll();
      check(window.receivedText.size() < 4096, "the gathered text grew past its bound");
    }
    check(world->serial.pending.empty(), "the poll left bytes unread");
    check(window.receivedText.isEmpty() && window.lastReceivedChunk.isEmpty(),
          "the text was not handed over");
  } else if (!text.isEmpty()) {
    window.interpretReply(text);
  }

  check(MsgBoxCount == 0, "the box guard was left raised");
  check(WorkMode == mode, "the interpreter changed the mode");
  check(ActionStep == step || (!found && ActionStep == step + 1),
        "the step moved other than by one first detection answer");
  // Only a completion, which needs step 4, takes the acknowledgement count back; the step
  // moves by one at most, so it was 4 at some point exactly when it began or ended there.
  const bool reachedStep4 = step == 4 || ActionStep == 4;
  check(WriteAckCount >= 0 && (reachedStep4 || WriteAckCount >= acks),
        "the acknowledgement count went backwards without a completion");
  const QString shown = window.statusPanels->panelText(2);
  const QString received = QString::fromUtf8("收到数据:");
  if (shown.startsWith(received)) {
    check(isPrintableAscii(shown.mid(received.size())), "received text shown unescaped");
  }
  check(isPrintableAscii(window.frequencyEdit->text()), "a frequency shown unescaped");
  QCoreApplication::sendPostedEvents();
  return 0;
}

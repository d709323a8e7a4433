#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>
#include <memory>

#include "DemoModem.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtModalDialogs.h"
#include "platform/QtShellOpener.h"
#include "platform/QtTimer.h"
#include "serial/ComPortMap.h"
#include "serial/QtSerialBackend.h"
#include "serial/SerialDevices.h"
#include "serial/SerialLibrary.h"
#include "serial/SerialPorts.h"
#include "serial/TraceBackend.h"
#include "ui/DeferredIconStyle.h"
#include "ui/Language.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

const char* const kDescription =
    "Configuration tool for the KD-MW806 UHF radio data modem.\n"
    "\n"
    "COM1..COM12 stand for this machine's serial devices, USB adapters first; a device\n"
    "plugged in later takes a free COM when the port dialog is shown, and keeps its COM\n"
    "for the whole run, also after a replug. --port maps one explicitly. The port dialog\n"
    "shows the device behind each COM item and why a port could not be opened. With\n"
    "--demo COM1 is a simulated modem. Nothing is stored between runs.";

int fail(const QString& message) {
  QTextStream(stderr) << "dravlin: " << message << "\n";
  return 2;
}

bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all" ||
        arg == "--version" || arg == "-v")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption portOption(
      "port", "Map a COM item to a device, e.g. COM1=/dev/ttyUSB0 (repeatable).", "COMn=DEVICE");
  const QCommandLineOption demoOption("demo", "Run with a simulated modem on COM1.");
  const QCommandLineOption traceOption(
      "trace", "Write every byte sent and received, with times and line settings, to FILE.",
      "FILE");
  const QCommandLineOption testPanelOption(
      "test-panel",
      "Show the transmit and receive test panel (factory use) on a second page of the window.");
  const QCommandLineOption langOption(
      "lang",
      "The window's language: zh (Simplified Chinese) or en (English). Without it the "
      "system's first user interface language decides: Chinese, C or POSIX give Chinese, any "
      "other English.",
      "zh|en");
  parser.addOptions({portOption, demoOption, traceOption, testPanelOption, langOption});

  // Help and version need no display.
  if (asksForHelp(argc, argv)) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("dravlin");
    QCoreApplication::setApplicationVersion("1.1");
    parser.process(app);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravlin");
  QApplication::setApplicationVersion("1.1");
  QApplication::setStyle(new DeferredIconStyle);
  // Boxes of the start-up open come before the main window; closing them must not end
  // the program.
  app.setQuitOnLastWindowClosed(false);
  parser.process(app);

  std::optional<Language> language = languageForSystem(QLocale::system().uiLanguages());
  if (parser.isSet(langOption)) {
    language = languageNamed(parser.value(langOption));
    if (!language) return fail("--lang takes zh or en, not " + parser.value(langOption));
  }
  Translations translations;
  if (!translations.install(*language)) return fail("the English translation is missing");

  QString error;
  QMap<int, QString> fixedPaths = applyPortOptions({}, parser.values(portOption), &error);
  if (!error.isEmpty()) return fail(error);

  DemoModem demo;
  if (parser.isSet(demoOption)) {
    if (!demo.start(&error)) return fail("cannot start the simulated modem: " + error);
    fixedPaths[1] = demo.devicePath();
  }

  SystemSerialDevices systemDevices;
  SerialPorts ports(demo.devices(systemDevices), fixedPaths);
  QtSerialBackend serial({});
  serial.resolveThrough(ports);
  SerialBackend& served = demo.backend(serial);
  TraceBackend trace(served);
  if (parser.isSet(traceOption)) {
    if (!trace.openFile(parser.value(traceOption), &error))
      return fail("cannot write the trace: " + error);
    sio_set_backend(&trace);
  } else {
    sio_set_backend(&served);
  }

  QtTimerFactory timers;
  QtMessageBoxes boxes;
  QtShellOpener shell;
  QtModalDialogs dialogs;
  Platform platform{timers, boxes, shell, dialogs};

  int result = 0;
  {
    MainWindow window(platform);
    if (parser.isSet(testPanelOption)) window.showTestPanel();
    PortDialog portDialog(platform, window, &ports);
    window.setPortDialog(&portDialog);
    portDialog.openDefaultPort();
    app.setQuitOnLastWindowClosed(true);
    window.show();
    result = app.exec();
  }
  sio_set_backend(nullptr);
  return result;
}

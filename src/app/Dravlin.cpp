/*
 * Turns the command line into one of two programs: the configuration window with its port dialog,
 * or the production-line station. Arguments are settled before the QApplication exists, so help,
 * the version and refusals need no display. Both paths then build a serial backend, wrap it in a
 * TraceBackend if a trace is wanted, and install it with sio_set_backend before their window is
 * built. That call gets the address of a local object, so the window sits in an inner block: it is
 * destroyed first, then the backend is cleared, and only then do the locals go.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>
#include <memory>

#include "DemoModem.h"
#include "DravlinVersion.h"
#include "WindowOptions.h"
#include "line/RecordTime.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtModalDialogs.h"
#include "platform/QtShellOpener.h"
#include "platform/QtTimer.h"
#include "serial/ComPortMap.h"
#include "serial/SerialDevices.h"
#include "serial/SerialLibrary.h"
#include "serial/SerialPorts.h"
#include "serial/SystemSerialBackend.h"
#include "serial/TraceBackend.h"
#include "station/QtStationServices.h"
#include "station/StationWindow.h"
#include "ui/DeferredIconStyle.h"
#include "ui/Language.h"
#include "ui/OperationState.h"
#include "ui/PortDialog.h"
#include "ui/main_window/MainWindow.h"

namespace {

// Status 2 marks a start-up that failed after the arguments had parsed, such as a --port mapping
// applyPortOptions refuses; main returns 1 for arguments refused earlier.
int fail(const QString& message) {
  QTextStream(stderr) << "dravlin: " << message << "\n";
  return 2;
}

// The production-line station instead of the main window and the port dialog: no port is
// opened until Start.
int runStation(QApplication& app, const WindowOptions& options) {
  QString error;
  // Only a refusal is looked at here, not the returned map. portMappings holds just the
  // COMn=DEVICE entries; the ports to use are in stationOptions.ports.
  applyPortOptions({}, options.portMappings, &error);
  if (!error.isEmpty()) return fail(error);
  QtTimerFactory timers;
  QtMessageBoxes boxes;
  QtShellOpener shell;
  QtModalDialogs dialogs;
  QtFileChooser files;
  Platform platform{timers, boxes, shell, dialogs, files};
  SystemSerialDevices systemDevices;
  station::BackgroundPortLister lister(systemDevices);
  station::SystemStationSerial serial;
  TraceBackend trace(serial);
  if (!options.tracePath.isEmpty()) {
    // Opened before it is installed, so a failure can return with no backend pointer to clear.
    if (!trace.openFile(options.tracePath, &error)) return fail("cannot write the trace: " + error);
    sio_set_backend(&trace);
  } else {
    sio_set_backend(&serial);
  }
  station::QtBell bell;
  station::QtQuestions questions;
  // The window reads this through a reference, so it must stay outside the block below and outlive
  // the window.
  QElapsedTimer clock;
  clock.start();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  int result = 0;
  {
    station::StationWindow window(
        station::StationEnvironment{
            platform, lister, serial, bell, questions, production::systemLogFiles(),
            [&clock] { return clock.elapsed(); }, production::recordTimeNow, QDate::currentDate(),
            documents, QDir::toNativeSeparators(QCoreApplication::applicationFilePath())},
        options);
    app.setQuitOnLastWindowClosed(true);
    window.show();
    result = app.exec();
  }
  sio_set_backend(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  // Converted by hand, without the program name, because QCoreApplication::arguments() needs an
  // application object.
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const WindowArgumentsResult parsed = parseWindowArguments(arguments);
  if (!parsed.options) {
    QTextStream(stderr) << "dravlin: " << parsed.error << "\nTry dravlin --help.\n";
    return 1;
  }
  const WindowOptions& options = *parsed.options;
  // Help and the version are answered whatever else the line holds.
  if (options.help) {
    QTextStream(stdout) << windowUsage();
    return 0;
  }
  if (options.version) {
    QTextStream(stdout) << "dravlin " << DRAVLIN_VERSION << "\n";
    return 0;
  }
  std::optional<Language> language = languageForSystem(QLocale::system().uiLanguages());
  // Empty means --lang was not given: the parser refuses an empty value.
  if (!options.language.isEmpty()) {
    language = languageNamed(options.language);
    if (!language) {
      QTextStream(stderr) << "dravlin: --lang takes zh or en, not " << options.language
                          << "\nTry dravlin --help.\n";
      return 1;
    }
  }

  // Gets the untouched argc and argv, from which Qt takes its own options; the parser has merely
  // let those pass.
  QApplication app(argc, argv);
  QApplication::setApplicationName("Dravlin");
  QApplication::setApplicationVersion(DRAVLIN_VERSION);
  QApplication::setStyle(new DeferredIconStyle);
  // Boxes of the start-up open come before the main window; closing them must not end
  // the program.
  app.setQuitOnLastWindowClosed(false);

  Translations translations;
  if (!translations.install(*language)) return fail("the English translation is missing");
  if (options.station) return runStation(app, options);

  QString error;
  QMap<int, QString> fixedPaths = applyPortOptions({}, options.portMappings, &error);
  if (!error.isEmpty()) return fail(error);

  // Declared ahead of the port list and the backends, which are built from what it returns, so it
  // is destroyed after them. Without --demo it is never started.
  DemoModem demo;
  if (options.demo) {
    if (!demo.start(&error)) return fail("cannot start the simulated modem: " + error);
    // Key 1 is COM1. This comes after the --port entries, so with --demo --port COM1=/dev/ttyUSB0
    // the simulated modem's path replaces the mapped one.
    fixedPaths[1] = demo.devicePath();
  }

  SystemSerialDevices systemDevices;
  SerialPorts ports(demo.devices(systemDevices), fixedPaths);
  const std::unique_ptr<SerialBackend> serial = makeSystemSerialBackend({}, &ports);
  SerialBackend& served = demo.backend(*serial);
  // Built either way, but calls pass through it only when --trace names a file.
  TraceBackend trace(served);
  if (!options.tracePath.isEmpty()) {
    if (!trace.openFile(options.tracePath, &error)) return fail("cannot write the trace: " + error);
    sio_set_backend(&trace);
  } else {
    sio_set_backend(&served);
  }

  QtTimerFactory timers;
  QtMessageBoxes boxes;
  QtShellOpener shell;
  QtModalDialogs dialogs;
  QtFileChooser files;
  Platform platform{timers, boxes, shell, dialogs, files};

  int result = 0;
  {
    MainWindow window(platform, &ports);
    if (options.testPanel) window.showTestPanel();
    // Boxes of the start-up Open come before the window shows.
    window.portDialog().openDefaultPort();
    app.setQuitOnLastWindowClosed(true);
    window.show();
    // A refused file's box comes once the window shows.
    if (!options.settingsFile.isEmpty()) {
      // The path is copied into the queued call, and naming the window as its context drops the
      // call if the window is destroyed first.
      QMetaObject::invokeMethod(
          &window, [&window, path = options.settingsFile] { window.loadSettingsFile(path); },
          Qt::QueuedConnection);
    }
    result = app.exec();
  }
  sio_set_backend(nullptr);
  return result;
}

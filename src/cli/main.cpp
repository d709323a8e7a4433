/*
 * Takes one command line from its arguments to an exit status. Help, version and the port list
 * return early; after that a bad settings file, a device named twice, a log or a trace can each
 * refuse the run before a session starts. Port names become numbered sio ports behind one serial
 * backend shared by the whole process. Provisioning is handed to its own program, while the other
 * commands run as sessions under a CliRunner on Qt's event loop and have their results printed
 * once the loop has ended.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "DravlinVersion.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "cli/MergeWriteFields.h"
#include "cli/PortListing.h"
#include "cli/PortProblemText.h"
#include "cli/ProgressLine.h"
#include "cli/ProvisionProgram.h"
#include "cli/StopRequests.h"
#include "cli/WriteFailure.h"
#include "cli/WriteFile.h"
#include "platform/QtTimer.h"
#include "serial/ComPortMap.h"
#include "serial/PortDiagnosis.h"
#include "serial/SerialDevices.h"
#include "serial/SerialLibrary.h"
#include "serial/SystemSerialBackend.h"
#include "serial/TraceBackend.h"

namespace {

int refuse(const std::string& message) {
  std::cerr << "dravlin-cli: " << message << "\nTry dravlin-cli --help.\n";
  return production::kBadUsage;
}

int listPorts(bool json) {
  const auto devices = cli::listPorts();
  if (devices.empty() && !json) std::cerr << "dravlin-cli: no serial devices found\n";
  for (const auto& device : devices) {
    std::cout << (json ? cli::deviceJson(device) : cli::deviceText(device)) << "\n";
  }
  return production::kDone;
}

// Looks at the port at the moment of the call, so it belongs after a failed open: the targets
// below carry it as a callback.
std::string openFailureReason(const std::string& device) {
  const QString path = QString::fromStdString(device);
  return cli::portProblemText(diagnosePort(path, inspectPort(path)));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const cli::ParseResult parsed = cli::parseArguments(arguments);
  if (!parsed.invocation) return refuse(parsed.error);
  const cli::Invocation& invocation = *parsed.invocation;
  if (invocation.help) {
    std::cout << cli::usageText();
    return production::kDone;
  }
  if (invocation.version) {
    std::cout << "dravlin-cli " << DRAVLIN_VERSION << "\n";
    return production::kDone;
  }

  QCoreApplication app(argc, argv);
  cli::letWritesFail();
  if (invocation.command == cli::Command::Ports) return listPorts(invocation.json);

  cli::WriteFields fields = invocation.write;
  if (!invocation.fromFile.empty()) {
    std::string error;
    cli::WriteFields fromFile;
    if (!cli::readWriteFile(invocation.fromFile, &fromFile, &error)) {
      return refuse("--from " + invocation.fromFile + ": " + error);
    }
    fields = cli::mergeWriteFields(invocation.write, fromFile);
  }

  std::vector<std::string> names = invocation.ports;
  if (names.empty()) names.push_back("COM1");
  // Listing the machine's devices takes a while; device paths need no COM numbering.
  std::map<int, std::string> coms;
  // A name that resolves to nothing against an empty COM map is one that needs the map. One such
  // name among several is enough to list the devices.
  const bool namesCom = std::any_of(names.begin(), names.end(), [](const std::string& name) {
    std::string error;
    return cli::resolvePortName(name, {}, &error).empty();
  });
  if (namesCom) {
    const QMap<int, QString> comMap = defaultComPortMap();
    for (auto it = comMap.cbegin(); it != comMap.cend(); ++it) {
      coms[it.key()] = it.value().toStdString();
    }
  }
  std::vector<production::PortTarget> targets;
  QMap<int, QString> sioDevices;
  std::map<QString, std::string> deviceNamedBy;  // the device, after links, to its --port
  bool anyPortToOpen = false;
  for (const std::string& name : names) {
    production::PortTarget target;
    target.name = name;
    // A name that can't be resolved is no refusal here: the target is still added, with the reason
    // in unresolved and without a sio port number.
    const std::string resolved = cli::resolvePortName(name, coms, &target.unresolved);
    if (!resolved.empty()) {
      // Qt Serial Port looks a relative name up in /dev; this program means the working folder.
      // Paths keep the system's separators (Qt writes Windows' \\.\COM5 as //./COM5).
      const QFileInfo info(QString::fromStdString(resolved));
      const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
      // canonicalFilePath() follows links but is empty for a missing file, so the absolute path
      // stands in then. A link and the device it points to thus share one key.
      const QString device =
          info.exists() ? QDir::toNativeSeparators(info.canonicalFilePath()) : path;
      // emplace() leaves an existing entry alone, so on a clash named still points at the earlier
      // --port and the message can quote both.
      const auto [named, fresh] = deviceNamedBy.emplace(device, name);
      if (!fresh) {
        return refuse("--port " + named->second + " and --port " + name +
                      " name the same device, " + device.toStdString() + "; give each once");
      }
      // Windows' COM ports are no files: the system's device source tells whether one is there.
      anyPortToOpen = anyPortToOpen || SystemSerialDevices().exists(path) ||
                      invocation.command == cli::Command::Provision;
      // Numbers follow the devices collected so far, not the names: with three names of which the
      // second is unresolved, the first gets 1 and the third 2.
      target.sioPort = static_cast<int>(sioDevices.size()) + 1;
      sioDevices.insert(target.sioPort, path);
      target.openFailureReason = [path] { return openFailureReason(path.toStdString()); };
      target.adapterSerial = [path] {
        SystemSerialDevices devices;
        return adapterSerialAt(devices, path).toStdString();
      };
    }
    targets.push_back(target);
  }

  // The log is touched only once the ports are known to be acceptable.
  production::ProvisionLog provisionLog;
  provisionLog.onNote = [](const std::string& note) {
    std::cerr << "dravlin-cli: " << note << std::endl;
  };
  if (!invocation.logPath.empty()) {
    std::string error;
    if (!provisionLog.open(invocation.logPath, production::kProvisionLogHeader, &error)) {
      return refuse("--log " + invocation.logPath + ": " + error);
    }
  }

  // The library is given a bare pointer to the backend, so serial and trace have to live until it
  // is cleared below. trace wraps serial and takes its place only once the trace file is open.
  const std::unique_ptr<SerialBackend> serial = makeSystemSerialBackend(sioDevices);
  TraceBackend trace(*serial);
  sio_set_backend(serial.get());
  // A run whose every port is missing opens nothing, so there is nothing to trace: the file
  // is left as it is, and so is any file that is not a trace already.
  if (!invocation.tracePath.empty() && anyPortToOpen) {
    const QString tracePath = QString::fromStdString(invocation.tracePath);
    if (!replaceableByTrace(tracePath)) {
      return refuse("--trace " + invocation.tracePath +
                    ": the file exists and is not a trace; it is left as it is (name a new "
                    "file, or a trace to replace)");
    }
    QString error;
    if (!trace.openFile(tracePath, &error)) {
      return refuse("--trace " + invocation.tracePath + ": " + error.toStdString());
    }
    trace.onWriteFailed = [&invocation](const QString& reason) {
      std::cerr << "dravlin-cli: --trace " << invocation.tracePath
                << " could not be written: " << reason.toStdString()
                << "; it ends there, the run goes on" << std::endl;
    };
    sio_set_backend(&trace);
  }

  QtTimerFactory timers;
  if (invocation.command == cli::Command::Provision) {
    const int status =
        cli::runProvisionProgram(timers, invocation, fields, std::move(targets), &provisionLog);
    sio_set_backend(nullptr);
    return status;
  }
  production::SessionOptions options = *cli::sessionOptionsOf(invocation);
  options.write = fields;
  cli::CliRunner runner(timers, options, targets);
  const bool showProgress = !invocation.json && cli::stderrIsConsole();
  const bool escapes = showProgress && cli::stderrTakesEscapes();
  std::string shownProgress;
  if (showProgress) {
    runner.onProgress = [&] {
      const std::string line = runner.progressLine();
      if (line == shownProgress) return;
      std::cerr << cli::progressRedraw(shownProgress, line, escapes) << std::flush;
      shownProgress = line;
    };
  }
  // Queued, so the quit runs from the event loop after the runner's call has unwound, and is not
  // lost when the run ends before exec() has begun.
  runner.onFinished = [&app] {
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  };
  // A stop request ends every session where it stands, so a write says what the modem has
  // heard and acknowledged by then.
  bool interrupted = false;
  std::string error;
  // Set up before start(), so a signal during the opening of the ports is caught too. Declared
  // after runner and interrupted, the watch is destroyed ahead of them, and its callback can't
  // outlive what it refers to.
  const auto stopWatch = cli::watchStopRequests(
      [&] {
        if (interrupted) return;
        interrupted = true;
        runner.interrupt();
      },
      &error);
  if (!stopWatch) {
    std::cerr << "dravlin-cli: cannot set up the stop signals: " << error << "\n";
    return production::kBadUsage;
  }
  runner.start();
  // start() can finish the run by itself, for instance when no port opens, and then there is
  // nothing to wait for on the loop.
  if (!runner.finished()) app.exec();
  if (showProgress) std::cerr << cli::progressErase(shownProgress, escapes) << std::flush;

  const auto results = runner.results();
  cli::printResults(results, invocation.json, std::cout, std::cerr);
  sio_set_backend(nullptr);
  // Asked after printing, since a failure shows only once output was tried. It outranks the
  // sessions' own status: a run that went well but whose results were lost returns kLogNotWritten.
  if (const auto failure = cli::writeFailure(std::cout)) {
    std::cerr << "dravlin-cli: stdout could not be written: " << *failure
              << "; the results are lost\n";
    return production::kLogNotWritten;
  }
  return cli::combinedStatus(results);
}

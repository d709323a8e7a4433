#pragma once

// The production-line station's window: what to write (a settings file), on which ports, the
// log, Start and Stop, a tile per port, the counters and the last results. The line itself
// is the production-line library (line/ProductionLine.h), whose status of each port moves
// the tiles and whose records the log takes; the window keeps nothing between runs.
//   Start checks the file, the ports and the log before anything is sent, and says what is
//   missing in a box. Stop (Esc) lets the units being configured finish and be recorded;
//   closing the window during a run asks first, then records each unit in progress as far
//   as it got. F5 starts.

#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "WindowOptions.h"
#include "line/LogFiles.h"
#include "line/ProvisionLog.h"
#include "line/ProvisionRun.h"
#include "platform/Platform.h"
#include "station/PortChoices.h"
#include "station/RunSummary.h"
#include "station/StationServices.h"
#include "station/TileModel.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace station {

class TileWidget;

struct StationEnvironment {
  Platform& platform;
  PortLister& ports;
  StationSerial& serial;
  Bell& bell;
  Questions& questions;
  production::LogFiles& logFiles;
  std::function<int64_t()> nowMs;
  std::function<std::string()> timeText;  // the log's time of a unit
  QDate today;
  QString documentsFolder;  // where the default log goes
  QString program;          // the program, as the command line for a shortcut names it
};

class StationWindow : public QWidget {
 public:
  StationWindow(StationEnvironment environment, const WindowOptions& options,
                QWidget* parent = nullptr);
  ~StationWindow() override;

  bool running() const { return run_ != nullptr; }
  // What Start would run with now, for the command line.
  StationOptions choices() const;
  const RunCounters& counters() const { return counters_; }
  const std::vector<TileState>& tileStates() const { return tileStates_; }

  // The window's own actions, as its buttons and keys run them.
  void chooseSettingsFile();
  void chooseLog();
  void refreshPorts();
  void start();
  void stop();
  void showCommandLine();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void takeSettingsFile(const QString& path, bool tellFault);
  void portsListed(const QList<SerialDevice>& devices);
  QStringList tickedPorts() const;
  void updateControls();
  void showTiles();
  void showTile(std::size_t index);
  void unitFinished(const production::UnitRecord& record);
  void stationStatus(const production::StationStatus& status);
  void portEvent(const QString& port, const PortEvent& event);
  void runFinished();
  void showCounters();

  StationEnvironment env_;
  QStringList portMappings_;
  StationOptions options_;  // the settings file, log, line, timeout, count and read-back
  production::WriteFields wanted_;
  bool settingsRead_ = false;

  QPushButton* settingsButton_ = nullptr;
  QLabel* settingsPathLabel_ = nullptr;
  QLabel* settingsLineLabel_ = nullptr;
  QWidget* portsBox_ = nullptr;
  QGridLayout* portsLayout_ = nullptr;
  QLabel* portsStatusLabel_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QLabel* logPathLabel_ = nullptr;
  QPushButton* logButton_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* commandLineButton_ = nullptr;
  QLabel* countersLabel_ = nullptr;
  QWidget* tilesBox_ = nullptr;
  QGridLayout* tilesLayout_ = nullptr;
  QTableWidget* resultsTable_ = nullptr;

  std::vector<PortChoice> portChoices_;
  std::vector<QCheckBox*> portBoxes_;
  bool listing_ = false;
  bool listedOnce_ = false;

  QStringList tilePorts_;
  std::vector<TileState> tileStates_;
  std::vector<TileWidget*> tiles_;
  RunCounters counters_;
  RecentResults results_;
  std::unique_ptr<Timer> countersTimer_;

  std::unique_ptr<production::ProvisionLog> log_;
  bool logFailed_ = false;
  std::unique_ptr<production::ProvisionRun> run_;
  bool stopping_ = false;
  bool closing_ = false;
};

}  // namespace station

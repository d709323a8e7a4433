/*
 * Drives the station window: it gathers settings, ports and log, starts a run from them and shows
 * what the run reports. start() opens the log, hands the device paths to the serial service and
 * wires the run's callbacks before starting it. Finished units go through unitFinished() to the
 * log, counters, table and tile; status changes go through stationStatus() to the tiles.
 * tilePorts_, tileStates_ and tiles_ share one index per port, as do portChoices_ and portBoxes_.
 * A run ends through runFinished(), or is abandoned when the window closes.
 */
#include "station/StationWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "line/ProvisionReport.h"
#include "serial/ComPortMap.h"
#include "settings/SettingsFile.h"
#include "station/StationCommand.h"
#include "station/StationTexts.h"
#include "station/TileView.h"
#include "station/TileWidget.h"
#include "station/ValueTexts.h"
#include "ui/AccessibleText.h"
#include "ui/Controls.h"
#include "ui/main_window/SettingsFaultText.h"

namespace station {

namespace {

constexpr int kTileColumns = 4;
// The rate depends on the time passed, so it falls even while no unit finishes. The timer keeps it
// current between units.
constexpr int kCountersRefreshMs = 5000;

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(translated(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a dialog, an auto-default button would be pressed by Enter.
  button->setAutoDefault(false);
  return button;
}

QLabel* makePlainLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Paths and fault texts come from outside; as plain text a < in them is shown and not read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// countersTimer_ is made from env_, so env_ must be declared before it in the class. The controls
// are built first because the steps after them write to the labels, and the ports are listed last,
// when everything portsListed() touches exists.
StationWindow::StationWindow(StationEnvironment environment, const WindowOptions& options,
                             QWidget* parent)
    : QWidget(parent),
      env_(std::move(environment)),
      portMappings_(options.portMappings),
      options_(options.stationOptions),
      countersTimer_(env_.platform.timers.createTimer()) {
  setObjectName(QStringLiteral("stationWindow"));
  setWindowTitle(translated(texts::kTitle));
  setFont(controls::windowFont(font()));
  buildControls();
  // A log named on the command line is kept as it is. Otherwise a dated name in the documents
  // folder is proposed, counted up past the names in use.
  if (options_.logPath.isEmpty()) {
    const QDir folder(env_.documentsFolder);
    options_.logPath = folder.filePath(defaultLogName(env_.today, [&](const QString& name) {
      bool missing = false;
      std::string error;
      env_.logFiles.identityOf(folder.filePath(name).toStdString(), &missing, &error);
      return !missing;
    }));
  }
  logPathLabel_->setText(QDir::toNativeSeparators(options_.logPath));
  // A fault in the command line's file shows only in the label: the window is still being built,
  // so no box is opened.
  if (!options_.settingsFile.isEmpty()) takeSettingsFile(options_.settingsFile, false);
  countersTimer_->setInterval(kCountersRefreshMs);
  countersTimer_->setOnTick([this] { showCounters(); });
  showCounters();
  updateControls();
  refreshPorts();
}

StationWindow::~StationWindow() {
  // A run still going when the window goes (the program ends) is cut off as a second Ctrl-C
  // would: its units in progress are recorded as far as they got.
  if (run_) {
    // Set before the records are passed on, so that unitFinished() writes them to the log but
    // leaves the table and the tiles alone and opens no box. After closeEvent() has let the run
    // go, this block is skipped and nothing is recorded twice.
    closing_ = true;
    for (const production::UnitRecord& record : run_->abandon()) unitFinished(record);
    run_.reset();
  }
}

// Builds the widgets once and connects them. Each gets a parent, here or through its layout, and
// is deleted with it, so the pointers kept as members own nothing.
void StationWindow::buildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* settingsGroup = new QGroupBox(translated(texts::kSettingsGroup), this);
  auto* settingsLayout = new QGridLayout(settingsGroup);
  settingsButton_ = makeButton(settingsGroup, "settingsButton", texts::kChooseSettings);
  settingsPathLabel_ = makePlainLabel(settingsGroup, "settingsPath");
  settingsPathLabel_->setText(translated(texts::kNoSettingsFile));
  settingsLineLabel_ = makePlainLabel(settingsGroup, "settingsLine");
  QFont big = settingsLineLabel_->font();
  big.setPixelSize(18);
  big.setBold(true);
  settingsLineLabel_->setFont(big);
  settingsLayout->addWidget(settingsButton_, 0, 0);
  settingsLayout->addWidget(settingsPathLabel_, 0, 1);
  settingsLayout->addWidget(settingsLineLabel_, 1, 0, 1, 2);
  settingsLayout->setColumnStretch(1, 1);
  connect(settingsButton_, &QPushButton::clicked, this, [this] { chooseSettingsFile(); });

  auto* portsGroup = new QGroupBox(translated(texts::kPortsGroup), this);
  portsBox_ = portsGroup;
  auto* portsOuter = new QVBoxLayout(portsGroup);
  portsLayout_ = new QGridLayout;
  portsOuter->addLayout(portsLayout_);
  auto* portsRow = new QHBoxLayout;
  portsStatusLabel_ = makePlainLabel(portsGroup, "portsStatus");
  refreshButton_ = makeButton(portsGroup, "refreshButton", texts::kRefreshPorts);
  portsRow->addWidget(portsStatusLabel_, 1);
  portsRow->addWidget(refreshButton_);
  portsOuter->addLayout(portsRow);
  connect(refreshButton_, &QPushButton::clicked, this, [this] { refreshPorts(); });

  auto* logGroup = new QGroupBox(translated(texts::kLogGroup), this);
  auto* logLayout = new QHBoxLayout(logGroup);
  logButton_ = makeButton(logGroup, "logButton", texts::kChooseLog);
  logPathLabel_ = makePlainLabel(logGroup, "logPath");
  logLayout->addWidget(logButton_);
  logLayout->addWidget(logPathLabel_, 1);
  connect(logButton_, &QPushButton::clicked, this, [this] { chooseLog(); });

  auto* actions = new QHBoxLayout;
  startButton_ = makeButton(this, "startButton", texts::kStart);
  stopButton_ = makeButton(this, "stopButton", texts::kStop);
  commandLineButton_ = makeButton(this, "commandLineButton", texts::kCommandLine);
  countersLabel_ = makePlainLabel(this, "counters");
  QFont countersFont = countersLabel_->font();
  countersFont.setPixelSize(16);
  countersLabel_->setFont(countersFont);
  actions->addWidget(startButton_);
  actions->addWidget(stopButton_);
  actions->addWidget(commandLineButton_);
  actions->addSpacing(16);
  actions->addWidget(countersLabel_, 1);
  connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
  connect(stopButton_, &QPushButton::clicked, this, [this] { stop(); });
  connect(commandLineButton_, &QPushButton::clicked, this, [this] { showCommandLine(); });
  // The shortcuts belong to the window and not to the buttons, so they fire while a button is
  // greyed out. That is why start() and stop() check the state themselves.
  auto* startKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(startKey, &QShortcut::activated, this, [this] { start(); });
  auto* stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(stopKey, &QShortcut::activated, this, [this] { stop(); });

  // Stays empty until the first start; showTiles() fills it.
  tilesBox_ = new QWidget(this);
  tilesBox_->setObjectName(QStringLiteral("tiles"));
  accessible::setName(tilesBox_, translated(texts::kTilesName));
  tilesLayout_ = new QGridLayout(tilesBox_);
  tilesLayout_->setContentsMargins(0, 0, 0, 0);

  // The five columns must match the header labels below and the cells made in unitFinished(), in
  // number and order.
  resultsTable_ = new QTableWidget(0, 5, this);
  resultsTable_->setObjectName(QStringLiteral("results"));
  resultsTable_->setHorizontalHeaderLabels(
      {translated(texts::kTimeColumn), translated(texts::kPortColumn),
       translated(texts::kUnitColumn), translated(texts::kResultColumn),
       translated(texts::kMessageColumn)});
  // The message takes the width left over, while unitFinished() fits the other columns to their
  // contents.
  resultsTable_->horizontalHeader()->setStretchLastSection(true);
  resultsTable_->verticalHeader()->setVisible(false);
  resultsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  resultsTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  resultsTable_->setWordWrap(false);
  auto* resultsLabel = new QLabel(translated(texts::kResultsLabel), this);
  resultsLabel->setBuddy(resultsTable_);
  accessible::setName(resultsTable_, translated(texts::kResultsName));

  layout->addWidget(settingsGroup);
  layout->addWidget(portsGroup);
  layout->addWidget(logGroup);
  layout->addLayout(actions);
  layout->addWidget(tilesBox_, 1);
  layout->addWidget(resultsLabel);
  layout->addWidget(resultsTable_, 1);
  resize(960, 720);
}

// options_.ports keeps what the command line named; the ports ticked now go only into the copy.
StationOptions StationWindow::choices() const {
  StationOptions choices = options_;
  choices.ports = tickedPorts();
  return choices;
}

void StationWindow::chooseSettingsFile() {
  if (running()) return;
  const QString path =
      env_.platform.files.openFileName(this, translated(texts::kSettingsGroup), settingsFilter());
  // An empty path means the dialog was cancelled, and the earlier choice stays.
  if (path.isEmpty()) return;
  takeSettingsFile(path, true);
}

// The path is kept even when the file is refused, so a corrected file can be read by pressing
// Start again. On a fault wanted_ still holds the values of an earlier file; settingsRead_ tells
// whether it may be used.
void StationWindow::takeSettingsFile(const QString& path, bool tellFault) {
  options_.settingsFile = path;
  settingsPathLabel_->setText(QDir::toNativeSeparators(path));
  const settings::ReadResult read = settings::readSettingsFile(path);
  settingsRead_ = read.settings.has_value();
  if (!settingsRead_) {
    const QString fault = settingsFaultText(read.fault, path);
    settingsLineLabel_->setText(fault);
    if (tellFault) env_.platform.boxes.warning(fault);
    return;
  }
  wanted_ = writeFieldsOf(*read.settings);
  settingsLineLabel_->setText(settingsLine(wanted_));
}

void StationWindow::chooseLog() {
  // During a run the path must stay that of the open log, since the warning about a failed write
  // names it.
  if (running()) return;
  const QString path = env_.platform.files.saveFileName(
      this, translated(texts::kLogGroup), options_.logPath, translated(texts::kLogFilter));
  if (path.isEmpty()) return;
  options_.logPath = path;
  logPathLabel_->setText(QDir::toNativeSeparators(path));
}

void StationWindow::refreshPorts() {
  // One listing at a time. The flag is set before list() is called, as portsListed() clears it
  // again when the answer comes.
  if (listing_) return;
  listing_ = true;
  portsStatusLabel_->setText(translated(texts::kListingPorts));
  updateControls();
  env_.ports.list([this](const QList<SerialDevice>& devices) { portsListed(devices); });
}

void StationWindow::portsListed(const QList<SerialDevice>& devices) {
  listing_ = false;
  // The first listing ticks the command line's ports; later ones keep what is ticked.
  const QStringList ticked = listedOnce_ ? tickedPorts() : options_.ports;
  // Set only after the ticks are taken. Before the first listing there are no boxes, so asking
  // them would lose the ports from the command line.
  listedOnce_ = true;
  QStringList paths;
  for (const SerialDevice& device : devices) paths << device.path;
  QString error;
  const QMap<int, QString> coms = applyPortOptions(comPortMapFor(paths), portMappings_, &error);
  // From here until the loop below is done, the new choices stand beside the old boxes, so
  // tickedPorts() must not be called in between. exists() answers for ports the listing leaves
  // out.
  portChoices_ = portChoices(devices, coms, ticked,
                             [this](const QString& path) { return env_.ports.exists(path); });
  // Deleting a box also takes it out of the layout, so its cell is free for the new one.
  for (QCheckBox* box : portBoxes_) delete box;
  portBoxes_.clear();
  for (std::size_t i = 0; i < portChoices_.size(); ++i) {
    auto* box = new QCheckBox(portChoiceText(portChoices_[i]), portsBox_);
    box->setObjectName(QStringLiteral("port%1").arg(i + 1));
    box->setChecked(portChoices_[i].ticked);
    // Two boxes to a row: the fourth, with i = 3, goes to row 1, column 1.
    portsLayout_->addWidget(box, static_cast<int>(i) / 2, static_cast<int>(i) % 2);
    portBoxes_.push_back(box);
  }
  // Speaks of the listing only; a port asked for by name may still have a box when no device was
  // found.
  portsStatusLabel_->setText(devices.isEmpty() ? translated(texts::kNoPortsFound) : QString());
  updateControls();
}

QStringList StationWindow::tickedPorts() const {
  // Before the first listing the command line's ports stand for the ticks, so a command shown that
  // early still names them.
  if (!listedOnce_) return options_.ports;
  QStringList ticked;
  for (std::size_t i = 0; i < portBoxes_.size(); ++i) {
    if (portBoxes_[i]->isChecked()) ticked << portChoices_[i].name;
  }
  return ticked;
}

// Derives every enabled state afresh, so it has to be called whenever a listing or a run begins or
// ends, and when a stop is asked for.
void StationWindow::updateControls() {
  const bool idle = !running();
  settingsButton_->setEnabled(idle);
  logButton_->setEnabled(idle);
  refreshButton_->setEnabled(idle && !listing_);
  for (QCheckBox* box : portBoxes_) box->setEnabled(idle);
  startButton_->setEnabled(idle && !listing_);
  stopButton_->setEnabled(running() && !stopping_);
}

// Checks everything first and changes the state of the run only after the log is open, so a
// refused start leaves the previous tiles and counters on the screen.
void StationWindow::start() {
  // While a listing runs, the boxes and choices are about to be replaced, so nothing may be
  // started from them.
  if (running() || listing_) return;
  auto& boxes = env_.platform.boxes;
  if (options_.settingsFile.isEmpty())
    return boxes.warning(translated(texts::kChooseSettingsFirst));
  // The file is read again: it may have changed since it was chosen.
  takeSettingsFile(options_.settingsFile, true);
  if (!settingsRead_) return;
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < portBoxes_.size(); ++i) {
    if (portBoxes_[i]->isChecked()) chosen.push_back(i);
  }
  if (chosen.empty()) return boxes.warning(translated(texts::kChoosePortFirst));
  if (options_.logPath.isEmpty()) return boxes.warning(translated(texts::kChooseLogFirst));
  // The log is opened last, so that a refused file or port leaves no file behind.
  auto log = std::make_unique<production::ProvisionLog>(env_.logFiles);
  std::string error;
  if (!log->open(options_.logPath.toStdString(), production::kProvisionLogHeader, &error)) {
    return boxes.warning(
        translated(texts::kLogNotOpened).arg(options_.logPath, QString::fromStdString(error)));
  }
  // Kept only once it is open; a log that could not be opened goes away with the local pointer.
  log_ = std::move(log);
  logFailed_ = false;

  production::LineOptions line;
  line.wanted = wanted_;
  line.line = options_.line;
  line.timeoutMs = options_.timeoutMs;
  line.verify = options_.verify;
  line.count = options_.count;
  QMap<int, QString> devices;
  std::vector<production::PortTarget> targets;
  tilePorts_.clear();
  for (std::size_t i : chosen) {
    const PortChoice& choice = portChoices_[i];
    production::PortTarget target;
    target.name = choice.name.toStdString();
    // A port without a device still becomes a target and gets a tile, but no sio number; the
    // reason is given to the run instead.
    if (choice.path.isEmpty()) {
      target.unresolved = target.name + " stands for no device";
    } else {
      // Numbers count only the ports with a device, from 1: with three ticked and the second
      // unresolved, the first gets 1 and the third gets 2.
      target.sioPort = static_cast<int>(devices.size()) + 1;
      devices.insert(target.sioPort, choice.path);
      // A copy for the two functions below, which the run keeps; choice refers into portChoices_,
      // which a later listing replaces.
      const QString path = choice.path;
      target.openFailureReason = [this, path] { return env_.serial.openFailureReason(path); };
      target.adapterSerial = [this, path] { return env_.serial.adapterSerial(path); };
    }
    targets.push_back(target);
    tilePorts_ << choice.name;
  }
  // Must come before run_->start(), as the run knows its ports only by number and this ties the
  // numbers to devices.
  env_.serial.serve(devices);

  TileState first;
  first.activity = Activity::WaitingForUnit;
  first.wanted = wanted_;
  tileStates_.assign(tilePorts_.size(), first);
  counters_ = RunCounters{};
  counters_.startedAtMs = env_.nowMs();
  // The tiles must exist before the run reports anything, since showTile() reads tiles_ by index
  // without a check.
  showTiles();

  run_ = std::make_unique<production::ProvisionRun>(env_.platform.timers, env_.nowMs, env_.timeText,
                                                    line, std::move(targets));
  run_->onUnit = [this](const production::UnitRecord& record) { unitFinished(record); };
  run_->onStatus = [this](const production::StationStatus& status) { stationStatus(status); };
  run_->onPortUnavailable = [this](const production::PortResult& failure, bool waiting) {
    // A station that waits for its device says so in its status.
    if (!waiting)
      portEvent(QString::fromStdString(failure.port), PortEvent::of(PortEvent::Kind::NoSuchDevice));
  };
  run_->onFinished = [this] {
    // Finished inside one of the run's own calls: it is let go once that call is done.
    QMetaObject::invokeMethod(
        this, [this] { runFinished(); }, Qt::QueuedConnection);
  };
  stopping_ = false;
  countersTimer_->setEnabled(true);
  updateControls();
  // Comes last, with the callbacks, tiles and controls ready, because the run may report from here
  // on.
  run_->start();
}

// Only asks the run to stop; the window counts as running until runFinished(). stopping_ keeps a
// second press from asking again.
void StationWindow::stop() {
  if (!running() || stopping_) return;
  stopping_ = true;
  updateControls();
  run_->requestStop();
}

void StationWindow::runFinished() {
  // This call was queued, so closeEvent() may have let the run go before it arrives.
  if (!run_ || !run_->finished()) return;
  run_.reset();
  log_.reset();
  stopping_ = false;
  countersTimer_->setEnabled(false);
  // Tells each tile about the end, including those still waiting for a unit or a device.
  for (std::size_t i = 0; i < tileStates_.size(); ++i) {
    tileStates_[i] = tileAfter(tileStates_[i], PortEvent::of(PortEvent::Kind::Stopped));
    showTile(i);
  }
  // The timer is off now, so this is the last figure shown for the run.
  showCounters();
  updateControls();
}

void StationWindow::stationStatus(const production::StationStatus& status) {
  const int index = tilePorts_.indexOf(QString::fromStdString(status.port));
  if (index < 0) return;
  // The events are worked out from the tile's state before the first of them is applied;
  // portEvent() then changes that state one event at a time.
  for (const PortEvent& event : portEventsOf(tileStates_[index], status)) {
    portEvent(tilePorts_[index], event);
  }
}

// Called for each finished unit, and on closing for each one cut off. The log comes first, so a
// unit is written, or its failure known, before the window shows it.
void StationWindow::unitFinished(const production::UnitRecord& record) {
  if (log_ && !logFailed_) {
    std::string error;
    if (!log_->append(production::csvRow(record), &error)) {
      // Set before the box opens: if another unit finishes while the box is up, it must not bring
      // a second warning. Later units of the run still reach the table and the tiles, but no
      // further write is tried.
      logFailed_ = true;
      if (run_) run_->requestStop();
      if (!closing_) {
        env_.platform.boxes.warning(
            translated(texts::kLogFailed).arg(options_.logPath, QString::fromStdString(error)));
      }
    }
  }
  PortEvent event = PortEvent::of(PortEvent::Kind::UnitFinished);
  event.record = record;
  const UnitOutcome outcome = outcomeOf(record);
  // The run's own tally is copied instead of counting here, so the two cannot drift apart.
  if (run_) counters_.tally = run_->tally();
  results_.add(ResultRow{QString::fromStdString(record.time), QString::fromStdString(record.port),
                         record.unit, outcome, QString::fromStdString(record.message)});
  if (outcome == UnitOutcome::Failed) env_.bell.ring();
  portEvent(QString::fromStdString(record.port), event);
  if (closing_) return;
  // The newest result stands on top, so every row moves with each unit and the table is filled
  // again in full, at most 200 rows of five cells. setItem() deletes the item it replaces.
  resultsTable_->setRowCount(static_cast<int>(results_.rows().size()));
  int row = 0;
  for (const ResultRow& result : results_.rows()) {
    const QStringList cells{result.time, result.port, QString::number(result.unit),
                            outcomeText(result.outcome), result.message};
    for (int column = 0; column < cells.size(); ++column) {
      resultsTable_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    ++row;
  }
  // Leaves out the last column, which stretches by itself.
  for (int column = 0; column < resultsTable_->columnCount() - 1; ++column)
    resultsTable_->resizeColumnToContents(column);
  showCounters();
}

// Applies one event to a port's tile. The new state comes from the old one through tileAfter(), so
// events must arrive in order; an event for a port without a tile is ignored. While closing, the
// state still changes but nothing is drawn.
void StationWindow::portEvent(const QString& port, const PortEvent& event) {
  const int index = tilePorts_.indexOf(port);
  if (index < 0) return;
  tileStates_[index] = tileAfter(tileStates_[index], event);
  if (!closing_) showTile(static_cast<std::size_t>(index));
}

void StationWindow::showTiles() {
  // A new run may have other ports, so the tiles are made anew; deleting one also takes it out of
  // the layout.
  for (TileWidget* tile : tiles_) delete tile;
  tiles_.clear();
  for (std::size_t i = 0; i < tileStates_.size(); ++i) {
    auto* tile = new TileWidget(tilesBox_);
    tile->setObjectName(QStringLiteral("tile%1").arg(i + 1));
    // Four tiles to a row: the sixth, with i = 5, goes to row 1, column 1.
    tilesLayout_->addWidget(tile, static_cast<int>(i) / kTileColumns,
                            static_cast<int>(i) % kTileColumns);
    tiles_.push_back(tile);
    // Only after the tile is in tiles_, where showTile() looks it up.
    showTile(i);
  }
}

void StationWindow::showTile(std::size_t index) {
  tiles_[index]->show(tileView(tilePorts_[static_cast<int>(index)], tileStates_[index]));
}

void StationWindow::showCounters() {
  countersLabel_->setText(countersText(counters_, env_.nowMs()));
}

// Uses the ticks as they are now, along with the mappings given at the start. The log path is in
// the choices too, even when it is the proposed default.
void StationWindow::showCommandLine() {
  const QString command =
      commandText(env_.program, stationArguments(choices(), portMappings_), systemQuoteStyle());
  env_.platform.boxes.information(translated(texts::kCommandLineBox).arg(command));
}

void StationWindow::closeEvent(QCloseEvent* event) {
  if (!running()) return event->accept();
  // On No the event is refused, and the window and its run go on unchanged.
  if (!env_.questions.confirm(translated(texts::kCloseWhileRunning))) return event->ignore();
  // Set before the records are passed on, for the same reason as in the destructor. The log is let
  // go only after the loop, so the units cut off still get their rows.
  closing_ = true;
  for (const production::UnitRecord& record : run_->abandon()) unitFinished(record);
  run_.reset();
  log_.reset();
  event->accept();
}

}  // namespace station

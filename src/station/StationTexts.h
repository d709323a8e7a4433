/*
 * Holds the station's texts as untranslated source strings and looks them up when they are shown.
 * QT_TRANSLATE_NOOP only marks a string for Qt's translation tools, so a constant must still go
 * through translated(), and before its markers are filled. The Chinese text is itself the lookup
 * key: after a change to it here, the old translation entry no longer matches. The context must
 * stay "Station" in the marks and in the lookup alike.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// Every text the production-line station shows, in Chinese; English comes from the
// translation (context "Station").
namespace station {

// A station text in the chosen language.
inline QString translated(const char* sourceText) {
  // With no translation installed or no entry found, Qt returns the source text, so the window
  // falls back to Chinese. The lookup happens at the call; a text already set on a widget does not
  // follow a later change of language.
  return QCoreApplication::translate("Station", sourceText);
}

namespace texts {

inline const char* const kTitle = QT_TRANSLATE_NOOP("Station", "Dravlin 生产线");

// The window's controls.
inline const char* const kSettingsGroup = QT_TRANSLATE_NOOP("Station", "写入的参数");
// The letter after & is the Alt key of the control, in brackets because the Chinese caption has no
// letter to underline. F, P, R, L, S, T, C and E are taken in this window; a letter used twice
// would no longer go straight to its control.
inline const char* const kChooseSettings = QT_TRANSLATE_NOOP("Station", "参数文件(&F)...");
inline const char* const kNoSettingsFile = QT_TRANSLATE_NOOP("Station", "未选择参数文件");
inline const char* const kPortsGroup = QT_TRANSLATE_NOOP("Station", "端口(&P)");
inline const char* const kRefreshPorts = QT_TRANSLATE_NOOP("Station", "刷新(&R)");
inline const char* const kListingPorts = QT_TRANSLATE_NOOP("Station", "正在列出串口......");
inline const char* const kNoPortsFound = QT_TRANSLATE_NOOP("Station", "未找到串口");
// %1 the port's name, %2 the device's description.
inline const char* const kPortItem = QT_TRANSLATE_NOOP("Station", "%1  %2");
inline const char* const kPortNotPresent = QT_TRANSLATE_NOOP("Station", "%1  (未找到设备)");
inline const char* const kLogGroup = QT_TRANSLATE_NOOP("Station", "日志");
inline const char* const kChooseLog = QT_TRANSLATE_NOOP("Station", "日志文件(&L)...");
// Qt's file dialog takes the pattern from the brackets, so a translation must keep (*.csv) as it
// is.
inline const char* const kLogFilter = QT_TRANSLATE_NOOP("Station", "日志文件 (*.csv)");
// F5 here, and Esc in the next caption, are only words. The keys themselves are set in
// StationWindow::buildControls(), so caption and key must be changed together.
inline const char* const kStart = QT_TRANSLATE_NOOP("Station", "开始(&S)  F5");
inline const char* const kStop = QT_TRANSLATE_NOOP("Station", "停止(&T)  Esc");
inline const char* const kCommandLine = QT_TRANSLATE_NOOP("Station", "命令行(&C)");
inline const char* const kTilesName = QT_TRANSLATE_NOOP("Station", "各端口状态");
// The label carries the Alt key and hands the focus to the table; kResultsName is the table's
// accessible name, and so has no & in it.
inline const char* const kResultsLabel = QT_TRANSLATE_NOOP("Station", "最近的结果(&E)");
inline const char* const kResultsName = QT_TRANSLATE_NOOP("Station", "最近的结果");
inline const char* const kTimeColumn = QT_TRANSLATE_NOOP("Station", "时间");
inline const char* const kPortColumn = QT_TRANSLATE_NOOP("Station", "端口");
inline const char* const kUnitColumn = QT_TRANSLATE_NOOP("Station", "电台");
inline const char* const kResultColumn = QT_TRANSLATE_NOOP("Station", "结果");
inline const char* const kMessageColumn = QT_TRANSLATE_NOOP("Station", "日志信息");

// Start's checks and the close question.
inline const char* const kChooseSettingsFirst = QT_TRANSLATE_NOOP("Station", "请先选择参数文件!");
inline const char* const kChoosePortFirst = QT_TRANSLATE_NOOP("Station", "请至少选择一个端口!");
inline const char* const kChooseLogFirst = QT_TRANSLATE_NOOP("Station", "请先选择日志文件!");
// %1 the log's path, %2 the reason.
inline const char* const kLogNotOpened = QT_TRANSLATE_NOOP("Station", "日志文件无法打开: %1\n%2");
// Takes the path and the reason like kLogNotOpened. It says the line has stopped because the
// window asks the run to stop before it shows this text.
inline const char* const kLogFailed =
    QT_TRANSLATE_NOOP("Station", "日志文件无法写入，生产线已停止: %1\n%2");
// The promise that finished steps are recorded is kept by closeEvent(), which passes the records
// of the abandoned units to the log.
inline const char* const kCloseWhileRunning = QT_TRANSLATE_NOOP(
    "Station", "生产线正在运行。现在关闭会中断正在配置的电台(记录到已完成的步骤)。确定关闭吗?");
// %1 the command.
inline const char* const kCommandLineBox =
    QT_TRANSLATE_NOOP("Station", "以同样的设置启动生产线的命令(可用于快捷方式):\n\n%1");

// The settings line: "信道 5 [487.71MHz]，低(+1dBm)，20K，19200 奇校验".
inline const char* const kChannelValue = QT_TRANSLATE_NOOP("Station", "信道 %1 %2");
// The four "unchanged" texts are whole phrases with the setting's name in them, so each can be
// translated without being put together from parts.
inline const char* const kChannelUnchanged = QT_TRANSLATE_NOOP("Station", "信道 不改");
inline const char* const kPowerUnchanged = QT_TRANSLATE_NOOP("Station", "功率 不改");
inline const char* const kAirRateUnchanged = QT_TRANSLATE_NOOP("Station", "空中波特率 不改");
inline const char* const kSerialUnchanged = QT_TRANSLATE_NOOP("Station", "串口 不改");
// A full-width comma, which needs no space after it; a translation into English has to bring its
// own space.
inline const char* const kListSeparator = QT_TRANSLATE_NOOP("Station", "，");
// The dBm figures are plain text in these three strings, so a change of power levels has to be
// made here by hand.
inline const char* const kPowerHigh = QT_TRANSLATE_NOOP("Station", "高(+20dBm)");
inline const char* const kPowerMiddle = QT_TRANSLATE_NOOP("Station", "中(+11dBm)");
inline const char* const kPowerLow = QT_TRANSLATE_NOOP("Station", "低(+1dBm)");
inline const char* const kParityEven = QT_TRANSLATE_NOOP("Station", "偶校验");
inline const char* const kParityOdd = QT_TRANSLATE_NOOP("Station", "奇校验");
inline const char* const kParityNone = QT_TRANSLATE_NOOP("Station", "无校验");
// %1 the speed, %2 the parity.
inline const char* const kSerialValue = QT_TRANSLATE_NOOP("Station", "%1 %2");
// A setting named with its value, in a tile's list of what was written.
inline const char* const kChannelSetting = QT_TRANSLATE_NOOP("Station", "信道 %1");
// These hold a name and a value, such as 功率 高(+20dBm). The names without a value are kChannelName
// and the ones after it.
inline const char* const kPowerSetting = QT_TRANSLATE_NOOP("Station", "功率 %1");
inline const char* const kAirRateSetting = QT_TRANSLATE_NOOP("Station", "空中波特率 %1");
inline const char* const kSerialSetting = QT_TRANSLATE_NOOP("Station", "串口 %1");
// A change: %1 the setting's name and old value, %2 its new value.
inline const char* const kChange = QT_TRANSLATE_NOOP("Station", "%1 → %2");
// Put into kChannelSetting and then into kChange with a new value of 5, it reads 信道 ? → 5.
inline const char* const kUnknownValue = QT_TRANSLATE_NOOP("Station", "?");
inline const char* const kNone = QT_TRANSLATE_NOOP("Station", "无");

// The tiles: what a port is doing.
inline const char* const kNotStarted = QT_TRANSLATE_NOOP("Station", "未开始");
// The two waiting texts differ in what is absent: here a unit on the port, in the next the device
// behind the port, which cannot be opened until it is back.
inline const char* const kWaitingForUnit = QT_TRANSLATE_NOOP("Station", "等待电台");
inline const char* const kWaitingForDevice = QT_TRANSLATE_NOOP("Station", "等待设备");
inline const char* const kWaitingForDeviceDetail =
    QT_TRANSLATE_NOOP("Station", "端口无法打开，设备接入后自动继续");
// Unlike waiting for a device, this does not promise to go on by itself: the name stands for no
// device at all.
inline const char* const kNoSuchDevice = QT_TRANSLATE_NOOP("Station", "无此设备");
inline const char* const kNoSuchDeviceDetail =
    QT_TRANSLATE_NOOP("Station", "这个端口名不对应任何设备");
inline const char* const kConfiguring = QT_TRANSLATE_NOOP("Station", "正在配置");
inline const char* const kStopped = QT_TRANSLATE_NOOP("Station", "已停止");
// These three are also the words of the result column, through outcomeText(), so a change shows in
// the table too.
inline const char* const kDone = QT_TRANSLATE_NOOP("Station", "完成 ✓");
inline const char* const kAlreadySet = QT_TRANSLATE_NOOP("Station", "已是目标设置");
inline const char* const kFailed = QT_TRANSLATE_NOOP("Station", "失败 ✗");
// Asks for the finished unit to be removed; the next text confirms that it is gone and a new one
// can be connected.
inline const char* const kTakeUnitAway = QT_TRANSLATE_NOOP("Station", "请取下电台");
inline const char* const kWaitingForNext = QT_TRANSLATE_NOOP("Station", "已取下，等待下一台");
// %1 the unit's number in the run.
inline const char* const kUnitNumber = QT_TRANSLATE_NOOP("Station", "第 %1 台");
inline const char* const kNothingChanged = QT_TRANSLATE_NOOP("Station", "无需改动");
// %1 the port, %2 what the tile shows.
inline const char* const kTileAccessibleName = QT_TRANSLATE_NOOP("Station", "%1: %2");

// The steps of a configuration; %1 a setting.
inline const char* const kStepOpening = QT_TRANSLATE_NOOP("Station", "打开端口");
// The name goes in directly after the verb: kStepReadingField with kChannelName reads 读取信道.
inline const char* const kStepProbing = QT_TRANSLATE_NOOP("Station", "检测电台");
inline const char* const kStepConfirming = QT_TRANSLATE_NOOP("Station", "确认电台");
inline const char* const kStepReadingField = QT_TRANSLATE_NOOP("Station", "读取%1");
inline const char* const kStepWritingSetting = QT_TRANSLATE_NOOP("Station", "写入%1");
inline const char* const kStepVerifying = QT_TRANSLATE_NOOP("Station", "读回校验");
// After a change of speed or parity the unit has to be looked for again at the new settings, which
// is why this is a step apart from reading back.
inline const char* const kStepFindingAtNewSerial =
    QT_TRANSLATE_NOOP("Station", "在新的串口设置下查找电台");
inline const char* const kChannelName = QT_TRANSLATE_NOOP("Station", "信道");
inline const char* const kPowerName = QT_TRANSLATE_NOOP("Station", "功率");
inline const char* const kAirRateName = QT_TRANSLATE_NOOP("Station", "空中波特率");
inline const char* const kSerialName = QT_TRANSLATE_NOOP("Station", "串口设置");

// Why a unit failed, in plain words.
inline const char* const kReasonNoModem = QT_TRANSLATE_NOOP("Station", "检测不到电台");
// %1 the settings, joined.
inline const char* const kReasonFieldsUnanswered =
    QT_TRANSLATE_NOOP("Station", "电台没有回答读取: %1");
// Differs from the reason above in time: here the silence comes after writing, so the unit may
// already hold new settings.
inline const char* const kReasonReadBackUnanswered =
    QT_TRANSLATE_NOOP("Station", "读回校验时电台没有回答: %1");
inline const char* const kReasonNewSerialUnanswered =
    QT_TRANSLATE_NOOP("Station", "电台确认了新的串口设置，但在新设置下不回答");
// The port could not be opened at all; kReasonPortLost is for a device that went away while its
// unit was being configured.
inline const char* const kReasonPortUnavailable = QT_TRANSLATE_NOOP("Station", "端口无法打开");
// A refusal is an answer from the unit. The next reason is the lack of one, which leaves open
// whether the setting was taken.
inline const char* const kReasonSettingRefused = QT_TRANSLATE_NOOP("Station", "电台拒绝了设置");
inline const char* const kReasonSettingUnacknowledged =
    QT_TRANSLATE_NOOP("Station", "电台没有确认设置");
inline const char* const kReasonReadBackDifferent =
    QT_TRANSLATE_NOOP("Station", "读回的参数与写入的不同");
inline const char* const kReasonPortLost =
    QT_TRANSLATE_NOOP("Station", "设备在配置中断开(电台被取下?)");
inline const char* const kReasonLineSettingRefused =
    QT_TRANSLATE_NOOP("Station", "系统拒绝了端口的速率或校验设置");
inline const char* const kReasonInterrupted = QT_TRANSLATE_NOOP("Station", "配置被中断");
inline const char* const kReasonOther = QT_TRANSLATE_NOOP("Station", "配置失败");
// Replies nobody asked for cannot be told from confirmations, and without reading back nothing
// settles the doubt, so the text calls the result uncertain.
inline const char* const kReasonStrayReplies =
    QT_TRANSLATE_NOOP("Station", "写入时电台送来了未请求的回答，又未读回校验，设置是否生效不确定");
inline const char* const kDroppedOut = QT_TRANSLATE_NOOP("Station", "期间设备曾断开，已重新配置");
// %1 the settings, joined.
inline const char* const kWrittenSettings = QT_TRANSLATE_NOOP("Station", "已写入: %1");
// With kWrittenSettings these sort the settings of a unit by what became of them, so that a
// half-configured one can be judged.
inline const char* const kNotWrittenSettings = QT_TRANSLATE_NOOP("Station", "未写入: %1");
inline const char* const kUncertainSettings = QT_TRANSLATE_NOOP("Station", "未确认: %1");
inline const char* const kRefusedSettings = QT_TRANSLATE_NOOP("Station", "被拒绝: %1");

// The counters; %1 .. %4 the numbers; the rate is said only after the first minute.
inline const char* const kNoRateYet = QT_TRANSLATE_NOOP("Station", "—");
// countersText() fills the markers in order. In the first minute kNoRateYet takes the place of %4,
// which gives 每小时 — 台. A translation may move the markers about, since arg() goes by their
// numbers.
inline const char* const kCounters =
    QT_TRANSLATE_NOOP("Station", "完成 %1    已是目标设置 %2    失败 %3    每小时 %4 台");

}  // namespace texts
}  // namespace station

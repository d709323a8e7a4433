#pragma once

#include <QtGlobal>

// Every text the main window's operations show, in one place. The Chinese texts are the
// source texts; qs() (MainWindowCommon.h) shows them in the chosen language.

namespace texts {

// Refusals of the mode guards.
inline const char* const kBusy = QT_TRANSLATE_NOOP("MainWindow", "请先停止其他设置模式!");
// Shown by the read step handlers when WorkMode is not Mode::Read. The sequencer runs the same
// handlers, so it has to stay in read mode until the fourth step has run.
inline const char* const kNotInRead = QT_TRANSLATE_NOOP("MainWindow", "请先进入读电台模式!");
inline const char* const kNotInWrite = QT_TRANSLATE_NOOP("MainWindow", "请先进入写电台模式!");
inline const char* const kNotInTest = QT_TRANSLATE_NOOP("MainWindow", "请先进入发射或接收状态!");
inline const char* const kNotInTxTest = QT_TRANSLATE_NOOP("MainWindow", "请先进入发射状态!");
inline const char* const kAirChannelNotRunning =
    QT_TRANSLATE_NOOP("MainWindow", "请先启动信道与频率空中设置!");
inline const char* const kAirPowerNotRunning =
    QT_TRANSLATE_NOOP("MainWindow", "请先启动发射功率空中设置!");

// Detection scan.
inline const char* const kScanStart = QT_TRANSLATE_NOOP("MainWindow", "开始检测电台......");
// probeRadio() uses this both when the line settings cannot be applied and when the probe command
// cannot be sent, so the wording has to fit either failure.
inline const char* const kScanError =
    QT_TRANSLATE_NOOP("MainWindow", "检测出错，可能是串口未打开或打开出错！");
// Boxed by onScanTick() once the scan has used up its kProbeCount probes without a detection
// reply.
inline const char* const kNoRadio =
    QT_TRANSLATE_NOOP("MainWindow", "未检测到电台，请检查电源或数据接线是否正常！");
// Goes to panel 2 on each detection reply, but into a box only for the first answer of a plain
// detection, where no action is pending.
inline const char* const kRadioFound = QT_TRANSLATE_NOOP("MainWindow", "成功检测到电台！");

// Reply interpreter.
inline const char* const kReceived = QT_TRANSLATE_NOOP("MainWindow", "收到数据:%1");
// This text and the three below it report a single parsed reply in panel 2; the end of a whole
// read is announced separately by kReadDone.
inline const char* const kChannelRead = QT_TRANSLATE_NOOP("MainWindow", "读信道与频率成功!");
inline const char* const kPowerRead = QT_TRANSLATE_NOOP("MainWindow", "读发射功率成功!");
inline const char* const kAirRateRead = QT_TRANSLATE_NOOP("MainWindow", "读空中波特率成功!");
inline const char* const kSerialRead = QT_TRANSLATE_NOOP("MainWindow", "读串口波特率成功!");
// Boxed when the serial reply arrives at step 4 and no earlier reply of the read is missing.
inline const char* const kReadDone = QT_TRANSLATE_NOOP("MainWindow", "读取成功！");
// Has two uses: panel 2 shows it on an acknowledgement during a write, and a box shows it after
// the fourth one. In the panel it therefore does not mean that all four settings were accepted.
inline const char* const kWriteDone = QT_TRANSLATE_NOOP("MainWindow", "设置成功!");
inline const char* const kLocalChannelDone =
    QT_TRANSLATE_NOOP("MainWindow", "信道与频率本地设置成功!");
// Switching the function on or off is confirmed in panel 2 and in a box, as AckReport::guardedBox
// is set for both.
inline const char* const kOasOnDone = QT_TRANSLATE_NOOP("MainWindow", "空中设置功能开启成功!");
inline const char* const kOasOffDone = QT_TRANSLATE_NOOP("MainWindow", "空中设置功能关闭成功!");
// The test mode confirmations from here to kFrequencyDownDone appear in panel 2 without a box.
inline const char* const kTxTestDone = QT_TRANSLATE_NOOP("MainWindow", "常发测试成功!");
inline const char* const kRxTestDone = QT_TRANSLATE_NOOP("MainWindow", "常收测试成功!");
inline const char* const kFrequencyUpDone = QT_TRANSLATE_NOOP("MainWindow", "调高频点成功!");
inline const char* const kFrequencyDownDone = QT_TRANSLATE_NOOP("MainWindow", "调低频点成功!");

// Action sequencer.
inline const char* const kSeqReadChannel =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取电台信道与频率......");
// The sequencer puts its text in panel 2 just before it runs the step. For a read, the handler
// then sets its own progress or failure text in the same timer tick.
inline const char* const kSeqReadPower =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取电台发射功率......");
inline const char* const kSeqReadAirRate =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取电台空中波特率......");
inline const char* const kSeqReadSerial =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取电台串口波特率......");
inline const char* const kSeqWriteChannel =
    QT_TRANSLATE_NOOP("MainWindow", "正在设置电台信道与频率......");
inline const char* const kSeqWritePower = QT_TRANSLATE_NOOP("MainWindow", "正在设置发射功率.....");
inline const char* const kSeqWriteAirRate =
    QT_TRANSLATE_NOOP("MainWindow", "正在设置电台空中波特率......");
inline const char* const kSeqWriteSerial =
    QT_TRANSLATE_NOOP("MainWindow", "正在设置电台串口波特率......");

// Read steps.
inline const char* const kReadingChannel =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取信道与频率......");
// Passed to sendAndReport() as the progress text, so it appears only after the send succeeded. It
// says that the command went out, not that the modem has answered.
inline const char* const kReadingPower = QT_TRANSLATE_NOOP("MainWindow", "正在读取发射功率......");
inline const char* const kReadingAirRate =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取空中波特率......");
inline const char* const kReadingSerial =
    QT_TRANSLATE_NOOP("MainWindow", "正在读取串口波特率......");
// The read failure texts serve two cases: the handler shows one at once when the send fails, and
// onStepDeadline() shows it when the reply has not come in time.
inline const char* const kReadChannelFailed =
    QT_TRANSLATE_NOOP("MainWindow", "信道与频率读取失败!");
inline const char* const kReadPowerFailed = QT_TRANSLATE_NOOP("MainWindow", "发射功率读取失败!");
inline const char* const kReadAirRateFailed =
    QT_TRANSLATE_NOOP("MainWindow", "空中波特率读取失败!");
inline const char* const kReadSerialFailed = QT_TRANSLATE_NOOP("MainWindow", "串口波特率读取失败!");
// One box text for all four read steps and for the deadline report; panel 2 names the step that
// failed.
inline const char* const kReadFailedBox = QT_TRANSLATE_NOOP("MainWindow", "读取失败!");

// Write steps.
inline const char* const kWritingChannel = QT_TRANSLATE_NOOP("MainWindow", "设置信道与频率......");
inline const char* const kWritingPower = QT_TRANSLATE_NOOP("MainWindow", "设置发射功率......");
inline const char* const kWritingAirRate = QT_TRANSLATE_NOOP("MainWindow", "设置空中波特率......");
inline const char* const kWritingSerial = QT_TRANSLATE_NOOP("MainWindow", "设置串口波特率......");
// The write failure texts are also listed in kWriteSteps, from which onStepDeadline() takes the
// one for an unanswered step.
inline const char* const kWriteChannelFailed =
    QT_TRANSLATE_NOOP("MainWindow", "设置信道与频率失败!");
inline const char* const kWritePowerFailed = QT_TRANSLATE_NOOP("MainWindow", "设置发射功率失败!");
inline const char* const kWriteAirRateFailed =
    QT_TRANSLATE_NOOP("MainWindow", "设置空中波特率失败!");
inline const char* const kWriteSerialFailed =
    QT_TRANSLATE_NOOP("MainWindow", "设置串口波特率失败!");
// Boxed at the deadline of a write that still has unanswered steps, after panel 2 has been given
// their names.
inline const char* const kSetFailedBox = QT_TRANSLATE_NOOP("MainWindow", "设置失败!");

// Over-the-air settings.
inline const char* const kOasOnSending = QT_TRANSLATE_NOOP("MainWindow", "开启空中设置功能......");
inline const char* const kOasOnFailed = QT_TRANSLATE_NOOP("MainWindow", "开启空中设置功能失败!");
inline const char* const kOasOffSending = QT_TRANSLATE_NOOP("MainWindow", "关闭空中设置功能......");
inline const char* const kOasOffFailed = QT_TRANSLATE_NOOP("MainWindow", "关闭空中设置功能失败!");
inline const char* const kAirChannelRunning =
    QT_TRANSLATE_NOOP("MainWindow", "信道与频率空中设置......");
inline const char* const kAirPowerRunning =
    QT_TRANSLATE_NOOP("MainWindow", "发射功率空中设置......");
inline const char* const kAirFailed = QT_TRANSLATE_NOOP("MainWindow", "空中设置失败!");
inline const char* const kLocalChannelSending =
    QT_TRANSLATE_NOOP("MainWindow", "信道与频率本地设置......");
inline const char* const kLocalChannelFailed =
    QT_TRANSLATE_NOOP("MainWindow", "信道与频率本地设置失败!");
inline const char* const kAirPowerStopped = QT_TRANSLATE_NOOP("MainWindow", "发射功率空中设置停止");

// Radio test mode.
inline const char* const kTxTestSending = QT_TRANSLATE_NOOP("MainWindow", "设置发射状态......");
inline const char* const kTxTestFailed = QT_TRANSLATE_NOOP("MainWindow", "设置发射状态失败!");
inline const char* const kRxTestSending = QT_TRANSLATE_NOOP("MainWindow", "设置接收状态......");
inline const char* const kRxTestFailed = QT_TRANSLATE_NOOP("MainWindow", "设置接收状态失败!");
inline const char* const kFrequencyUpSending = QT_TRANSLATE_NOOP("MainWindow", "调高频点......");
inline const char* const kFrequencyUpFailed = QT_TRANSLATE_NOOP("MainWindow", "调高频点失败!");
inline const char* const kFrequencyDownSending = QT_TRANSLATE_NOOP("MainWindow", "调低频点......");
inline const char* const kFrequencyDownFailed = QT_TRANSLATE_NOOP("MainWindow", "调低频点失败!");
inline const char* const kLeavingTest = QT_TRANSLATE_NOOP("MainWindow", "退出调试......");
inline const char* const kLeaveTestFailed = QT_TRANSLATE_NOOP("MainWindow", "退出调试失败!");
inline const char* const kLeaveFailedBox = QT_TRANSLATE_NOOP("MainWindow", "退出失败!");

// Settings files.
inline const char* const kSaveSettingsItem = QT_TRANSLATE_NOOP("MainWindow", "保存参数...");
inline const char* const kLoadSettingsItem = QT_TRANSLATE_NOOP("MainWindow", "载入参数...");
inline const char* const kSaveSettingsTitle = QT_TRANSLATE_NOOP("MainWindow", "保存参数");
inline const char* const kLoadSettingsTitle = QT_TRANSLATE_NOOP("MainWindow", "载入参数");
inline const char* const kSettingsFilter = QT_TRANSLATE_NOOP("MainWindow", "参数文件 (*.json)");
// The suggested names of a saved file are ASCII in every language, so that the file passes
// between teams and systems whatever their file names' encoding.
inline const char* const kSettingsFileName = "KD-MW806-ch%1.json";
inline const char* const kSettingsFileNameNoChannel = "KD-MW806.json";
inline const char* const kNothingToSave = QT_TRANSLATE_NOOP("MainWindow", "没有可保存的参数!");
inline const char* const kSaveFailed = QT_TRANSLATE_NOOP("MainWindow", "参数文件保存失败: %1\n%2");
inline const char* const kSettingsSaved = QT_TRANSLATE_NOOP("MainWindow", "参数已保存到%1");
// %1 is the loaded file's name.
inline const char* const kSettingsLoaded =
    QT_TRANSLATE_NOOP("MainWindow", "已载入 %1，按\"写电台\"写入电台");
// A refused settings file: %1 is the path, or the key and its value.
inline const char* const kSettingsMissing = QT_TRANSLATE_NOOP("MainWindow", "找不到参数文件: %1");
inline const char* const kSettingsUnreadable =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件读取出错: %1\n%2");
inline const char* const kNotASettingsFile = QT_TRANSLATE_NOOP("MainWindow", "不是参数文件: %1");
inline const char* const kSettingsTooLarge =
    QT_TRANSLATE_NOOP("MainWindow", "不是参数文件(大于64KB): %1");
inline const char* const kSettingsUnknownKey =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件中有未知的键\"%1\"(值为%2)!");
inline const char* const kSettingsBadValue =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件中键\"%1\"的值%2不正确，应为%3!");
inline const char* const kSettingsRepeatedKey =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件中键\"%1\"出现了两次!");
inline const char* const kSettingsFailedRead =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件记录的是一次失败的读取(状态%1)，不是可写入的参数!");
inline const char* const kSettingsHalfSerialPair =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件中键\"%1\"须与\"%2\"同时给出!");
inline const char* const kSettingsNothingSet =
    QT_TRANSLATE_NOOP("MainWindow", "参数文件中没有任何参数!");
// The values a refused key takes, listed from the protocol's tables: a range, or the values
// joined by the separator and, before the last, by the last pattern.
inline const char* const kValueRange = QT_TRANSLATE_NOOP("MainWindow", "%1到%2");
inline const char* const kValueSeparator = QT_TRANSLATE_NOOP("MainWindow", "、");
inline const char* const kLastValue = QT_TRANSLATE_NOOP("MainWindow", "%1或%2");

}  // namespace texts

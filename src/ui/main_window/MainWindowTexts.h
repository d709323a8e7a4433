#pragma once

// Every text the main window's operations show, in one place.

namespace texts {

// Refusals of the mode guards.
inline const char* const kBusy = "请先停止其他设置模式!";
inline const char* const kNotInRead = "请先进入读电台模式!";
inline const char* const kNotInWrite = "请先进入写电台模式!";
inline const char* const kNotInTest = "请先进入发射或接收状态!";
inline const char* const kNotInTxTest = "请先进入发射状态!";
inline const char* const kAirChannelNotRunning = "请先启动信道与频率空中设置!";
inline const char* const kAirPowerNotRunning = "请先启动发射功率空中设置!";

// Detection scan.
inline const char* const kScanStart = "开始检测电台......";
inline const char* const kScanError = "检测出错，可能是串口未打开或打开出错！";
inline const char* const kNoRadio = "未检测到电台，请检查电源或数据接线是否正常！";
inline const char* const kRadioFound = "成功检测到电台！";

// Reply interpreter.
inline const char* const kReceived = "收到数据:";
inline const char* const kChannelRead = "读信道与频率成功!";
inline const char* const kPowerRead = "读发射功率成功!";
inline const char* const kAirRateRead = "读空中波特率成功!";
inline const char* const kSerialRead = "读串口波特率成功!";
inline const char* const kReadDone = "读取成功！";
inline const char* const kWriteDone = "设置成功!";
inline const char* const kLocalChannelDone = "信道与频率本地设置成功!";
inline const char* const kOasOnDone = "空中设置功能开启成功!";
inline const char* const kOasOffDone = "空中设置功能关闭成功!";
inline const char* const kTxTestDone = "常发测试成功!";
inline const char* const kRxTestDone = "常收测试成功!";
inline const char* const kFrequencyUpDone = "调高频点成功!";
inline const char* const kFrequencyDownDone = "调低频点成功!";

// Action sequencer.
inline const char* const kSeqReadChannel = "正在读取电台信道与频率......";
inline const char* const kSeqReadPower = "正在读取电台发射功率......";
inline const char* const kSeqReadAirRate = "正在读取电台空中波特率......";
inline const char* const kSeqReadSerial = "正在读取电台串口波特率......";
inline const char* const kSeqWriteChannel = "正在设置电台信道与频率......";
inline const char* const kSeqWritePower = "正在设置发射功率.....";
inline const char* const kSeqWriteAirRate = "正在设置电台空中波特率......";
inline const char* const kSeqWriteSerial = "正在设置电台串口波特率......";

// Read steps.
inline const char* const kReadingChannel = "正在读取信道与频率......";
inline const char* const kReadingPower = "正在读取发射功率......";
inline const char* const kReadingAirRate = "正在读取空中波特率......";
inline const char* const kReadingSerial = "正在读取串口波特率......";
inline const char* const kReadChannelFailed = "信道与频率读取失败!";
inline const char* const kReadPowerFailed = "发射功率读取失败!";
inline const char* const kReadAirRateFailed = "空中波特率读取失败!";
inline const char* const kReadSerialFailed = "串口波特率读取失败!";
inline const char* const kReadFailedBox = "读取失败!";

// Write steps.
inline const char* const kWritingChannel = "设置信道与频率......";
inline const char* const kWritingPower = "设置发射功率......";
inline const char* const kWritingAirRate = "设置空中波特率......";
inline const char* const kWritingSerial = "设置串口波特率......";
inline const char* const kWriteChannelFailed = "设置信道与频率失败!";
inline const char* const kWritePowerFailed = "设置发射功率失败!";
inline const char* const kWriteAirRateFailed = "设置空中波特率失败!";
inline const char* const kWriteSerialFailed = "设置串口波特率失败!";
inline const char* const kSetFailedBox = "设置失败!";

// Over-the-air settings.
inline const char* const kOasOnSending = "开启空中设置功能......";
inline const char* const kOasOnFailed = "开启空中设置功能失败!";
inline const char* const kOasOffSending = "关闭空中设置功能......";
inline const char* const kOasOffFailed = "关闭空中设置功能失败!";
inline const char* const kAirChannelRunning = "信道与频率空中设置......";
inline const char* const kAirPowerRunning = "发射功率空中设置......";
inline const char* const kAirFailed = "空中设置失败!";
inline const char* const kLocalChannelSending = "信道与频率本地设置......";
inline const char* const kLocalChannelFailed = "信道与频率本地设置失败!";
inline const char* const kAirPowerStopped = "发射功率空中设置停止";

// Radio test mode.
inline const char* const kTxTestSending = "设置发射状态......";
inline const char* const kTxTestFailed = "设置发射状态失败!";
inline const char* const kRxTestSending = "设置接收状态......";
inline const char* const kRxTestFailed = "设置接收状态失败!";
inline const char* const kFrequencyUpSending = "调高频点......";
inline const char* const kFrequencyUpFailed = "调高频点失败!";
inline const char* const kFrequencyDownSending = "调低频点......";
inline const char* const kFrequencyDownFailed = "调低频点失败!";
inline const char* const kLeavingTest = "退出调试......";
inline const char* const kLeaveTestFailed = "退出调试失败!";
inline const char* const kLeaveFailedBox = "退出失败!";

// Settings files.
inline const char* const kSaveSettingsItem = "保存参数...";
inline const char* const kLoadSettingsItem = "载入参数...";
inline const char* const kSaveSettingsTitle = "保存参数";
inline const char* const kLoadSettingsTitle = "载入参数";
inline const char* const kSettingsFilter = "参数文件 (*.json)";
inline const char* const kSettingsFileName = "KD-MW806-信道%1.json";
inline const char* const kSettingsFileNameNoChannel = "KD-MW806.json";
inline const char* const kNothingToSave = "没有可保存的参数!";
inline const char* const kSaveFailed = "参数文件保存失败: %1\n%2";
inline const char* const kSettingsSaved = "参数已保存到%1";
inline const char* const kSettingsLoaded = "已载入%1，按\"写电台\"写入电台";
inline const char* const kLoadedSeparator = "、";
inline const char* const kLoadedChannel = "信道与频率";
inline const char* const kLoadedPower = "发射功率";
inline const char* const kLoadedAirRate = "空中波特率";
inline const char* const kLoadedSerial = "串口波特率与校验";
// A refused settings file: %1 is the path, or the key and its value.
inline const char* const kSettingsMissing = "找不到参数文件: %1";
inline const char* const kSettingsUnreadable = "参数文件读取出错: %1\n%2";
inline const char* const kNotASettingsFile = "不是参数文件: %1";
inline const char* const kSettingsTooLarge = "不是参数文件(大于64KB): %1";
inline const char* const kSettingsUnknownKey = "参数文件中有未知的键\"%1\"(值为%2)!";
inline const char* const kSettingsBadValue = "参数文件中键\"%1\"的值%2不正确，应为%3!";
inline const char* const kSettingsHalfSerialPair = "参数文件中键\"%1\"须与\"%2\"同时给出!";
inline const char* const kSettingsNothingSet = "参数文件中没有任何参数!";
inline const char* const kExpectedChannel = "1到16";
inline const char* const kExpectedPower = "\"high\"、\"middle\"或\"low\"";
inline const char* const kExpectedAirRate =
    "\"2400\"、\"4800\"、\"10K\"、\"20K\"、\"50K\"或\"100K\"";
inline const char* const kExpectedSerialSpeed = "1200、2400、4800、9600、19200或38400";
inline const char* const kExpectedParity = "\"N\"、\"O\"或\"E\"";

}  // namespace texts

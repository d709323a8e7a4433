<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>高(+20dBm)</source>
        <translation>High 20dBm</translation>
    </message>
    <message>
        <source>中(+11dBm)</source>
        <translation>Mid 11dBm</translation>
    </message>
    <message>
        <source>低(+1dBm)</source>
        <translation>Low 1dBm</translation>
    </message>
    <message>
        <source>偶校验</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>奇校验</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>无校验</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1 (读取)</source>
        <translation>%1 (read)</translation>
    </message>
    <message>
        <source>KD-MW806设置软件 (V1.1)</source>
        <translation>KD-MW806 Configuration (V1.1)</translation>
    </message>
    <message>
        <source>电台参数</source>
        <translation>Radio settings</translation>
    </message>
    <message>
        <source>串口设置(&amp;P)</source>
        <translation>&amp;Port settings</translation>
    </message>
    <message>
        <source>电台检测(&amp;C)</source>
        <translation>Dete&amp;ct</translation>
    </message>
    <message>
        <source>读电台(&amp;R)</source>
        <translation>&amp;Read</translation>
    </message>
    <message>
        <source>写电台(&amp;W)</source>
        <translation>&amp;Write</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>信道与频率</source>
        <translation>Channel and frequency</translation>
    </message>
    <message>
        <source>信道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq.</translation>
    </message>
    <message>
        <source>设置(&amp;1)</source>
        <translation>Set (&amp;1)</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Transmit power</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>设置(&amp;7)</source>
        <translation>Set (&amp;7)</translation>
    </message>
    <message>
        <source>空中波特率</source>
        <translation>Air data rate</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>设置(&amp;2)</source>
        <translation>Set (&amp;2)</translation>
    </message>
    <message>
        <source>串口波特率</source>
        <translation>Serial speed</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>设置(&amp;3)</source>
        <translation>Set (&amp;3)</translation>
    </message>
    <message>
        <source>空中设置功能开启和关闭</source>
        <translation>Over-the-air configuration on and off</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>信道与频率空中设置</source>
        <translation>Broadcast channel</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>发射功率空中设置</source>
        <translation>Broadcast power</translation>
    </message>
    <message>
        <source>读取(&amp;4)</source>
        <translation>Read (&amp;4)</translation>
    </message>
    <message>
        <source>读取(&amp;8)</source>
        <translation>Read (&amp;8)</translation>
    </message>
    <message>
        <source>读取(&amp;5)</source>
        <translation>Read (&amp;5)</translation>
    </message>
    <message>
        <source>读取(&amp;6)</source>
        <translation>Read (&amp;6)</translation>
    </message>
    <message>
        <source>发射与接收调试</source>
        <translation>Transmit and receive test</translation>
    </message>
    <message>
        <source>发射状态</source>
        <translation>Transmit</translation>
    </message>
    <message>
        <source>接收状态</source>
        <translation>Receive</translation>
    </message>
    <message>
        <source>退出调试</source>
        <translation>End test</translation>
    </message>
    <message>
        <source>频点调高</source>
        <translation>Freq. up</translation>
    </message>
    <message>
        <source>频点调低</source>
        <translation>Freq. down</translation>
    </message>
    <message>
        <source>串口设置</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>电台检测</source>
        <translation>Detect</translation>
    </message>
    <message>
        <source>读写电台</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>读电台</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写电台</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>readme.txt</source>
        <comment>the file name of the guide</comment>
        <translation>readme-en.txt</translation>
    </message>
    <message>
        <source>%1文件打开出错！</source>
        <translation>Cannot open the file %1!</translation>
    </message>
    <message>
        <source>请先停止其他设置模式!</source>
        <translation>Stop the other operation first!</translation>
    </message>
    <message>
        <source>请先进入读电台模式!</source>
        <translation>Start a read first!</translation>
    </message>
    <message>
        <source>请先进入写电台模式!</source>
        <translation>Start a write first!</translation>
    </message>
    <message>
        <source>请先进入发射或接收状态!</source>
        <translation>Enter the transmit or receive state first!</translation>
    </message>
    <message>
        <source>请先进入发射状态!</source>
        <translation>Enter the transmit state first!</translation>
    </message>
    <message>
        <source>请先启动信道与频率空中设置!</source>
        <translation>Start the channel broadcast first!</translation>
    </message>
    <message>
        <source>请先启动发射功率空中设置!</source>
        <translation>Start the power broadcast first!</translation>
    </message>
    <message>
        <source>开始检测电台......</source>
        <translation>Detecting the radio…</translation>
    </message>
    <message>
        <source>检测出错，可能是串口未打开或打开出错！</source>
        <translation>Detection failed: the serial port may be closed or failed to open!</translation>
    </message>
    <message>
        <source>未检测到电台，请检查电源或数据接线是否正常！</source>
        <translation>No radio found. Check its power supply and data cable!</translation>
    </message>
    <message>
        <source>成功检测到电台！</source>
        <translation>Radio found</translation>
    </message>
    <message>
        <source>收到数据:%1</source>
        <translation>Received: %1</translation>
    </message>
    <message>
        <source>读信道与频率成功!</source>
        <translation>Channel and frequency read</translation>
    </message>
    <message>
        <source>读发射功率成功!</source>
        <translation>Transmit power read</translation>
    </message>
    <message>
        <source>读空中波特率成功!</source>
        <translation>Air data rate read</translation>
    </message>
    <message>
        <source>读串口波特率成功!</source>
        <translation>Serial speed and parity read</translation>
    </message>
    <message>
        <source>读取成功！</source>
        <translation>Read complete</translation>
    </message>
    <message>
        <source>设置成功!</source>
        <translation>Settings written</translation>
    </message>
    <message>
        <source>信道与频率本地设置成功!</source>
        <translation>Channel and frequency set locally</translation>
    </message>
    <message>
        <source>空中设置功能开启成功!</source>
        <translation>Over-the-air configuration switched on</translation>
    </message>
    <message>
        <source>空中设置功能关闭成功!</source>
        <translation>Over-the-air configuration switched off</translation>
    </message>
    <message>
        <source>常发测试成功!</source>
        <translation>Transmit test running</translation>
    </message>
    <message>
        <source>常收测试成功!</source>
        <translation>Receive test running</translation>
    </message>
    <message>
        <source>调高频点成功!</source>
        <translation>Frequency raised</translation>
    </message>
    <message>
        <source>调低频点成功!</source>
        <translation>Frequency lowered</translation>
    </message>
    <message>
        <source>正在读取电台信道与频率......</source>
        <translation>Reading the radio&apos;s channel and frequency…</translation>
    </message>
    <message>
        <source>正在读取电台发射功率......</source>
        <translation>Reading the radio&apos;s transmit power…</translation>
    </message>
    <message>
        <source>正在读取电台空中波特率......</source>
        <translation>Reading the radio&apos;s air data rate…</translation>
    </message>
    <message>
        <source>正在读取电台串口波特率......</source>
        <translation>Reading the radio&apos;s serial speed…</translation>
    </message>
    <message>
        <source>正在设置电台信道与频率......</source>
        <translation>Setting the radio&apos;s channel and frequency…</translation>
    </message>
    <message>
        <source>正在设置发射功率.....</source>
        <translation>Setting the transmit power…</translation>
    </message>
    <message>
        <source>正在设置电台空中波特率......</source>
        <translation>Setting the radio&apos;s air data rate…</translation>
    </message>
    <message>
        <source>正在设置电台串口波特率......</source>
        <translation>Setting the radio&apos;s serial speed…</translation>
    </message>
    <message>
        <source>正在读取信道与频率......</source>
        <translation>Reading channel and frequency…</translation>
    </message>
    <message>
        <source>正在读取发射功率......</source>
        <translation>Reading transmit power…</translation>
    </message>
    <message>
        <source>正在读取空中波特率......</source>
        <translation>Reading air data rate…</translation>
    </message>
    <message>
        <source>正在读取串口波特率......</source>
        <translation>Reading serial speed…</translation>
    </message>
    <message>
        <source>信道与频率读取失败!</source>
        <translation>Reading channel and frequency failed!</translation>
    </message>
    <message>
        <source>发射功率读取失败!</source>
        <translation>Reading transmit power failed!</translation>
    </message>
    <message>
        <source>空中波特率读取失败!</source>
        <translation>Reading air data rate failed!</translation>
    </message>
    <message>
        <source>串口波特率读取失败!</source>
        <translation>Reading serial speed failed!</translation>
    </message>
    <message>
        <source>读取失败!</source>
        <translation>Read failed!</translation>
    </message>
    <message>
        <source>设置信道与频率......</source>
        <translation>Setting channel and frequency…</translation>
    </message>
    <message>
        <source>设置发射功率......</source>
        <translation>Setting transmit power…</translation>
    </message>
    <message>
        <source>设置空中波特率......</source>
        <translation>Setting air data rate…</translation>
    </message>
    <message>
        <source>设置串口波特率......</source>
        <translation>Setting serial speed…</translation>
    </message>
    <message>
        <source>设置信道与频率失败!</source>
        <translation>Setting channel and frequency failed!</translation>
    </message>
    <message>
        <source>设置发射功率失败!</source>
        <translation>Setting transmit power failed!</translation>
    </message>
    <message>
        <source>设置空中波特率失败!</source>
        <translation>Setting air data rate failed!</translation>
    </message>
    <message>
        <source>设置串口波特率失败!</source>
        <translation>Setting serial speed failed!</translation>
    </message>
    <message>
        <source>设置失败!</source>
        <translation>Write failed!</translation>
    </message>
    <message>
        <source>开启空中设置功能......</source>
        <translation>Switching over-the-air configuration on…</translation>
    </message>
    <message>
        <source>开启空中设置功能失败!</source>
        <translation>Switching over-the-air configuration on failed!</translation>
    </message>
    <message>
        <source>关闭空中设置功能......</source>
        <translation>Switching over-the-air configuration off…</translation>
    </message>
    <message>
        <source>关闭空中设置功能失败!</source>
        <translation>Switching over-the-air configuration off failed!</translation>
    </message>
    <message>
        <source>信道与频率空中设置......</source>
        <translation>Broadcasting the channel…</translation>
    </message>
    <message>
        <source>发射功率空中设置......</source>
        <translation>Broadcasting the transmit power…</translation>
    </message>
    <message>
        <source>空中设置失败!</source>
        <translation>Broadcast failed!</translation>
    </message>
    <message>
        <source>信道与频率本地设置......</source>
        <translation>Setting channel and frequency locally…</translation>
    </message>
    <message>
        <source>信道与频率本地设置失败!</source>
        <translation>Setting channel and frequency locally failed!</translation>
    </message>
    <message>
        <source>发射功率空中设置停止</source>
        <translation>Power broadcast stopped</translation>
    </message>
    <message>
        <source>设置发射状态......</source>
        <translation>Entering the transmit state…</translation>
    </message>
    <message>
        <source>设置发射状态失败!</source>
        <translation>Entering the transmit state failed!</translation>
    </message>
    <message>
        <source>设置接收状态......</source>
        <translation>Entering the receive state…</translation>
    </message>
    <message>
        <source>设置接收状态失败!</source>
        <translation>Entering the receive state failed!</translation>
    </message>
    <message>
        <source>调高频点......</source>
        <translation>Raising the frequency…</translation>
    </message>
    <message>
        <source>调高频点失败!</source>
        <translation>Raising the frequency failed!</translation>
    </message>
    <message>
        <source>调低频点......</source>
        <translation>Lowering the frequency…</translation>
    </message>
    <message>
        <source>调低频点失败!</source>
        <translation>Lowering the frequency failed!</translation>
    </message>
    <message>
        <source>退出调试......</source>
        <translation>Leaving the test…</translation>
    </message>
    <message>
        <source>退出调试失败!</source>
        <translation>Leaving the test failed!</translation>
    </message>
    <message>
        <source>退出失败!</source>
        <translation>Leaving failed!</translation>
    </message>
    <message>
        <source>信道</source>
        <comment>narrow label</comment>
        <translation>Chan.</translation>
    </message>
    <message>
        <source>波特率</source>
        <comment>serial speed</comment>
        <translation>Speed</translation>
    </message>
    <message>
        <source>保存参数...</source>
        <translation>Save settings…</translation>
    </message>
    <message>
        <source>载入参数...</source>
        <translation>Load settings…</translation>
    </message>
    <message>
        <source>保存参数</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>载入参数</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>参数文件 (*.json)</source>
        <translation>Settings files (*.json)</translation>
    </message>
    <message>
        <source>没有可保存的参数!</source>
        <translation>No settings to save!</translation>
    </message>
    <message>
        <source>参数文件保存失败: %1
%2</source>
        <translation>Could not save the settings file: %1
%2</translation>
    </message>
    <message>
        <source>参数已保存到%1</source>
        <translation>Settings saved to %1</translation>
    </message>
    <message>
        <source>已载入 %1，按&quot;写电台&quot;写入电台</source>
        <translation>Loaded %1; press Write to write it to the radio</translation>
    </message>
    <message>
        <source>找不到参数文件: %1</source>
        <translation>Settings file not found: %1</translation>
    </message>
    <message>
        <source>参数文件读取出错: %1
%2</source>
        <translation>Could not read the settings file: %1
%2</translation>
    </message>
    <message>
        <source>不是参数文件: %1</source>
        <translation>Not a settings file: %1</translation>
    </message>
    <message>
        <source>不是参数文件(大于64KB): %1</source>
        <translation>Not a settings file (larger than 64 KB): %1</translation>
    </message>
    <message>
        <source>参数文件中有未知的键&quot;%1&quot;(值为%2)!</source>
        <translation>The settings file has an unknown key &quot;%1&quot; (value %2)!</translation>
    </message>
    <message>
        <source>参数文件中键&quot;%1&quot;的值%2不正确，应为%3!</source>
        <translation>The settings file&apos;s value %2 for &quot;%1&quot; is wrong; expected %3!</translation>
    </message>
    <message>
        <source>参数文件中键&quot;%1&quot;须与&quot;%2&quot;同时给出!</source>
        <translation>The settings file must give &quot;%1&quot; together with &quot;%2&quot;!</translation>
    </message>
    <message>
        <source>参数文件中键&quot;%1&quot;出现了两次!</source>
        <translation>The key &quot;%1&quot; is given twice in the settings file!</translation>
    </message>
    <message>
        <source>参数文件记录的是一次失败的读取(状态%1)，不是可写入的参数!</source>
        <translation>The settings file records a failed read (status %1), not settings to write!</translation>
    </message>
    <message>
        <source>参数文件中没有任何参数!</source>
        <translation>The settings file holds no settings!</translation>
    </message>
    <message>
        <source>%1到%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1或%2</source>
        <translation>%1 or %2</translation>
    </message>
</context>
<context>
    <name>OperationProgress</name>
    <message>
        <source>检测 %1/%2</source>
        <translation>Probe %1/%2</translation>
    </message>
    <message>
        <source>步骤 %1/%2</source>
        <translation>Step %1/%2</translation>
    </message>
    <message numerus="yes">
        <source>已发送 %n 次</source>
        <translation>
            <numerusform>Sent %n time</numerusform>
            <numerusform>Sent %n times</numerusform>
        </translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>Working</translation>
    </message>
</context>
<context>
    <name>PortDialog</name>
    <message>
        <source>串口设置</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>端口的选项超过可选范围！</source>
        <translation>The port choice is out of range!</translation>
    </message>
    <message>
        <source>波特率的选项超过可选范围！</source>
        <translation>The serial speed choice is out of range!</translation>
    </message>
    <message>
        <source>打开端口失败！</source>
        <translation>Opening the port failed!</translation>
    </message>
    <message>
        <source>关闭端口失败！</source>
        <translation>Closing the port failed!</translation>
    </message>
    <message>
        <source>设备: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <source>未连接设备</source>
        <translation>No device</translation>
    </message>
    <message>
        <source>设备未连接: %1</source>
        <translation>Not connected: %1</translation>
    </message>
    <message>
        <source>未连接: %1</source>
        <translation>Not connected: %1</translation>
    </message>
    <message>
        <source>打开失败：此端口没有对应的设备</source>
        <translation>Open failed: no device stands for this port</translation>
    </message>
    <message>
        <source>打开失败：无法查明原因（%1）</source>
        <translation>Open failed: the cause cannot be found (%1)</translation>
    </message>
    <message>
        <source>打开失败：设备 %1 不存在，请检查连接</source>
        <translation>Open failed: device %1 does not exist; check the connection</translation>
    </message>
    <message>
        <source>打开失败：无权读写 %1。请将用户加入 %2 组（sudo usermod -aG %2 $USER），然后重新登录</source>
        <translation>Open failed: no permission to read and write %1. Add the user to group %2 (sudo usermod -aG %2 $USER), then log in again</translation>
    </message>
    <message>
        <source>打开失败：无权读写 %1。请将用户加入拥有该设备的组，然后重新登录</source>
        <translation>Open failed: no permission to read and write %1. Add the user to the group that owns the device, then log in again</translation>
    </message>
    <message>
        <source>打开失败：无权读写 %1。用户已在 %2 组中，重新登录后生效</source>
        <translation>Open failed: no permission to read and write %1. The user is already in group %2; it takes effect at the next login</translation>
    </message>
    <message>
        <source>打开失败：%1 正被其他程序占用（%2，进程号 %3）</source>
        <translation>Open failed: %1 is in use by another program (%2, process %3)</translation>
    </message>
    <message>
        <source>打开失败：%1 正被其他程序占用（进程号 %2）</source>
        <translation>Open failed: %1 is in use by another program (process %2)</translation>
    </message>
    <message>
        <source>打开失败：%1 已由本程序的另一个端口打开</source>
        <translation>Open failed: %1 is already open on another port of this program</translation>
    </message>
    <message>
        <source>打开失败：%1 不是串口设备</source>
        <translation>Open failed: %1 is not a serial device</translation>
    </message>
    <message>
        <source>打开失败：%1 拒绝打开，可能正被其他程序占用</source>
        <translation>Open failed: %1 refused to open; another program may be using it</translation>
    </message>
    <message>
        <source>EVEN(偶校验)</source>
        <translation>EVEN</translation>
    </message>
    <message>
        <source>ODD(奇校验)</source>
        <translation>ODD</translation>
    </message>
    <message>
        <source>NONE(无校验)</source>
        <translation>NONE</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>起始位</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SerialOperations</name>
    <message>
        <source>调用Win32函数失败！</source>
        <translation>A system call failed!</translation>
    </message>
    <message>
        <source>打开此端口失败，<byte value="xd"/>
无此端口或端口已作它用！</source>
        <translation>Opening this port failed,<byte value="xd"/>
no such port or the port is in use!</translation>
    </message>
    <message>
        <source>打开此端口失败，端口硬件故障！</source>
        <translation>Opening this port failed: port hardware fault!</translation>
    </message>
    <message>
        <source>此端口先前还未打开！</source>
        <translation>This port has not been opened yet!</translation>
    </message>
    <message>
        <source>发送信息用到的端口先前还未打开！</source>
        <translation>The port used for sending has not been opened yet!</translation>
    </message>
    <message>
        <source>发送信息的指令的参数出错！</source>
        <translation>The send command has a wrong parameter!</translation>
    </message>
</context>
</TS>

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
<context>
    <name>Station</name>
    <message>
        <source>Dravlin 生产线</source>
        <translation>Dravlin production line</translation>
    </message>
    <message>
        <source>写入的参数</source>
        <translation>Settings to write</translation>
    </message>
    <message>
        <source>参数文件(&amp;F)...</source>
        <translation>Settings &amp;file...</translation>
    </message>
    <message>
        <source>未选择参数文件</source>
        <translation>No settings file chosen</translation>
    </message>
    <message>
        <source>端口(&amp;P)</source>
        <translation>&amp;Ports</translation>
    </message>
    <message>
        <source>刷新(&amp;R)</source>
        <translation>&amp;Refresh</translation>
    </message>
    <message>
        <source>正在列出串口......</source>
        <translation>Listing the serial ports......</translation>
    </message>
    <message>
        <source>未找到串口</source>
        <translation>No serial ports found</translation>
    </message>
    <message>
        <source>%1  %2</source>
        <translation>%1  %2</translation>
    </message>
    <message>
        <source>%1  (未找到设备)</source>
        <translation>%1  (device not found)</translation>
    </message>
    <message>
        <source>日志</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>日志文件(&amp;L)...</source>
        <translation>&amp;Log file...</translation>
    </message>
    <message>
        <source>日志文件 (*.csv)</source>
        <translation>Log files (*.csv)</translation>
    </message>
    <message>
        <source>开始(&amp;S)  F5</source>
        <translation>&amp;Start  F5</translation>
    </message>
    <message>
        <source>停止(&amp;T)  Esc</source>
        <translation>S&amp;top  Esc</translation>
    </message>
    <message>
        <source>命令行(&amp;C)</source>
        <translation>&amp;Command line</translation>
    </message>
    <message>
        <source>各端口状态</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>最近的结果(&amp;E)</source>
        <translation>Last r&amp;esults</translation>
    </message>
    <message>
        <source>最近的结果</source>
        <translation>Last results</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>电台</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>日志信息</source>
        <translation>Log message</translation>
    </message>
    <message>
        <source>请先选择参数文件!</source>
        <translation>Choose a settings file first!</translation>
    </message>
    <message>
        <source>请至少选择一个端口!</source>
        <translation>Choose at least one port!</translation>
    </message>
    <message>
        <source>请先选择日志文件!</source>
        <translation>Choose a log file first!</translation>
    </message>
    <message>
        <source>日志文件无法打开: %1
%2</source>
        <translation>The log cannot be opened: %1
%2</translation>
    </message>
    <message>
        <source>日志文件无法写入，生产线已停止: %1
%2</source>
        <translation>The log cannot be written; the line has stopped: %1
%2</translation>
    </message>
    <message>
        <source>生产线正在运行。现在关闭会中断正在配置的电台(记录到已完成的步骤)。确定关闭吗?</source>
        <translation>The production line is running. Closing now interrupts the units being configured (each is recorded as far as it got). Close anyway?</translation>
    </message>
    <message>
        <source>以同样的设置启动生产线的命令(可用于快捷方式):

%1</source>
        <translation>The command that starts the line with these choices (for a shortcut):

%1</translation>
    </message>
    <message>
        <source>信道 %1 %2</source>
        <translation>Channel %1 %2</translation>
    </message>
    <message>
        <source>信道 不改</source>
        <translation>channel unchanged</translation>
    </message>
    <message>
        <source>功率 不改</source>
        <translation>power unchanged</translation>
    </message>
    <message>
        <source>空中波特率 不改</source>
        <translation>air data rate unchanged</translation>
    </message>
    <message>
        <source>串口 不改</source>
        <translation>serial settings unchanged</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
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
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>信道 %1</source>
        <translation>channel %1</translation>
    </message>
    <message>
        <source>功率 %1</source>
        <translation>power %1</translation>
    </message>
    <message>
        <source>空中波特率 %1</source>
        <translation>air data rate %1</translation>
    </message>
    <message>
        <source>串口 %1</source>
        <translation>serial %1</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>未开始</source>
        <translation>Not started</translation>
    </message>
    <message>
        <source>等待电台</source>
        <translation>Waiting for a unit</translation>
    </message>
    <message>
        <source>等待设备</source>
        <translation>Waiting for the device</translation>
    </message>
    <message>
        <source>端口无法打开，设备接入后自动继续</source>
        <translation>The port cannot be opened; the line goes on once the device is there</translation>
    </message>
    <message>
        <source>无此设备</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>这个端口名不对应任何设备</source>
        <translation>This port name stands for no device</translation>
    </message>
    <message>
        <source>正在配置</source>
        <translation>Configuring</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>完成 ✓</source>
        <translation>Done ✓</translation>
    </message>
    <message>
        <source>已是目标设置</source>
        <translation>Already set</translation>
    </message>
    <message>
        <source>失败 ✗</source>
        <translation>FAILED ✗</translation>
    </message>
    <message>
        <source>请取下电台</source>
        <translation>Take the unit away</translation>
    </message>
    <message>
        <source>已取下，等待下一台</source>
        <translation>Taken away; waiting for the next unit</translation>
    </message>
    <message>
        <source>第 %1 台</source>
        <translation>Unit %1</translation>
    </message>
    <message>
        <source>无需改动</source>
        <translation>nothing to change</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>打开端口</source>
        <translation>opening the port</translation>
    </message>
    <message>
        <source>检测电台</source>
        <translation>looking for the unit</translation>
    </message>
    <message>
        <source>确认电台</source>
        <translation>confirming the unit</translation>
    </message>
    <message>
        <source>读取%1</source>
        <translation>reading the %1</translation>
    </message>
    <message>
        <source>写入%1</source>
        <translation>writing %1</translation>
    </message>
    <message>
        <source>读回校验</source>
        <translation>reading back to verify</translation>
    </message>
    <message>
        <source>信道</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>功率</source>
        <translation>power</translation>
    </message>
    <message>
        <source>空中波特率</source>
        <translation>air data rate</translation>
    </message>
    <message>
        <source>串口设置</source>
        <translation>serial settings</translation>
    </message>
    <message>
        <source>检测不到电台</source>
        <translation>No unit answers</translation>
    </message>
    <message>
        <source>电台拒绝了设置</source>
        <translation>The unit refused a setting</translation>
    </message>
    <message>
        <source>电台没有确认设置</source>
        <translation>The unit did not acknowledge a setting</translation>
    </message>
    <message>
        <source>读回的参数与写入的不同</source>
        <translation>The settings read back differ from those written</translation>
    </message>
    <message>
        <source>设备在配置中断开(电台被取下?)</source>
        <translation>The device went away (unit pulled?)</translation>
    </message>
    <message>
        <source>系统拒绝了端口的速率或校验设置</source>
        <translation>The system refused the port&apos;s speed or parity</translation>
    </message>
    <message>
        <source>配置被中断</source>
        <translation>The configuration was interrupted</translation>
    </message>
    <message>
        <source>配置失败</source>
        <translation>The configuration failed</translation>
    </message>
    <message>
        <source>写入时电台送来了未请求的回答，又未读回校验，设置是否生效不确定</source>
        <translation>The modem sent replies nobody asked for during the write, and nothing was read back: whether the settings took is not known</translation>
    </message>
    <message>
        <source>期间设备曾断开，已重新配置</source>
        <translation>The device dropped out meanwhile; the unit was configured again</translation>
    </message>
    <message>
        <source>已写入: %1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>未写入: %1</source>
        <translation>Not written: %1</translation>
    </message>
    <message>
        <source>未确认: %1</source>
        <translation>Not acknowledged: %1</translation>
    </message>
    <message>
        <source>被拒绝: %1</source>
        <translation>Refused: %1</translation>
    </message>
    <message>
        <source>完成 %1    已是目标设置 %2    失败 %3    每小时 %4 台</source>
        <translation>Done %1    Already set %2    Failed %3    %4 units per hour</translation>
    </message>
    <message>
        <source>在新的串口设置下查找电台</source>
        <translation>looking for the unit at its new port settings</translation>
    </message>
    <message>
        <source>电台没有回答读取: %1</source>
        <translation>The unit did not answer the read of: %1</translation>
    </message>
    <message>
        <source>读回校验时电台没有回答: %1</source>
        <translation>The unit did not answer the read-back of: %1</translation>
    </message>
    <message>
        <source>电台确认了新的串口设置，但在新设置下不回答</source>
        <translation>The unit acknowledged its new port settings but does not answer there</translation>
    </message>
    <message>
        <source>端口无法打开</source>
        <translation>The port cannot be opened</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
</context>
</TS>

/*
 * Checks how the state of a serial port is gathered and turned into a reason why it cannot be
 * used. diagnosePort is first tested on facts made by hand; the fixture tests then let inspectPort
 * collect facts from files in a temporary folder and pass them on to diagnosePort. The fixture's
 * device is a plain file, so tests concerned with locks must set terminal themselves before the
 * diagnosis. The remaining tests cover by-id links, port names, device identities and the lookup
 * of an adapter's serial number.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "serial/PortDiagnosis.h"
#include "serial/SerialDevices.h"
#include "support/FakeSerialDevices.h"
#include "support/QtPrinters.h"

namespace {

// The case with the lock content "100" relies on this number to be recognised as the process
// itself.
constexpr qint64 kOwnPid = 100;

// The starting point for the cases: a port with nothing wrong, which diagnoses as Refused. The
// inspected and terminal facts keep their defaults, and cases that need them false switch them
// off.
PortFacts accessible() {
  PortFacts facts;
  facts.exists = facts.readable = facts.writable = true;
  facts.group = "dialout";
  facts.ownPid = kOwnPid;
  return facts;
}

TEST(PortDiagnosis, DecidesFromExistenceRightsAndLockFile) {
  const QString path = "/dev/ttyUSB0";
  struct Case {
    const char* name;
    QString path;
    PortFacts facts;
    PortProblem problem;
    QString group = {};
    // Expected only where the right is missing, the group is known and the user is listed in it.
    bool loginPending = false;
    // Set when another running process is named by a lock file; a port that is in use without such
    // a lock has no pid to report.
    std::optional<qint64> pid = {};
    QString program = {};
  };
  // Each call changes a fresh copy of the accessible facts, so no case affects another.
  const auto with = [](auto change) {
    PortFacts facts = accessible();
    change(facts);
    return facts;
  };
  // Cases with two troubles at once fix the precedence: not being a terminal outranks missing
  // rights, and missing rights outrank both a lock and a port held elsewhere. A lock counts only
  // if its content gives a process id and that process is running; otherwise the result is the
  // same as without a lock.
  const Case cases[] = {
      {"no device behind the port", "", accessible(), PortProblem::NoDevice},
      {"nothing known on this system", path, with([](PortFacts& f) { f.inspected = false; }),
       PortProblem::Unknown},
      {"missing", path, with([](PortFacts& f) { f.exists = false; }), PortProblem::Absent},
      {"not a terminal device", path, with([](PortFacts& f) { f.terminal = false; }),
       PortProblem::NotSerial},
      {"not a terminal device comes before the rights", path, with([](PortFacts& f) {
         f.terminal = false;
         f.readable = false;
       }),
       PortProblem::NotSerial},
      {"not writable", path, with([](PortFacts& f) { f.writable = false; }),
       PortProblem::NoPermission, "dialout"},
      {"not readable, already in the group: a new login grants it", path, with([](PortFacts& f) {
         // The user is listed in the group but the right is still missing, so a new login is
         // reported as pending.
         f.readable = false;
         f.userListedInGroup = true;
       }),
       PortProblem::NoPermission, "dialout", true},
      {"no permission, owner unknown", path, with([](PortFacts& f) {
         // With no group known there is nothing a new login could bring, so loginPending stays
         // false although the user is marked as listed.
         f.readable = f.writable = false;
         f.group.clear();
         f.userListedInGroup = true;
       }),
       PortProblem::NoPermission},
      {"no permission comes before a lock", path, with([](PortFacts& f) {
         // The lock is valid and its holder is running, yet neither pid nor program is expected,
         // because the rights decide first.
         f.writable = false;
         f.lockFile = "      4242\n";
         f.lockHolderRunning = true;
       }),
       PortProblem::NoPermission, "dialout"},
      {"locked by a running program (UUCP style)",
       path,
       with([](PortFacts& f) {
         f.lockFile = "      4242\n";
         f.lockHolderRunning = true;
         f.lockHolderName = "minicom";
       }),
       PortProblem::InUse,
       {},
       false,
       4242,
       "minicom"},
      {"locked by a running program (Qt style), name unknown",
       path,
       with([](PortFacts& f) {
         // Only the first line supplies the pid. The name on the second line is not taken as the
         // program, which stays empty because lockHolderName is empty.
         f.lockFile = "4242\ndravlin\nbench\n";
         f.lockHolderRunning = true;
       }),
       PortProblem::InUse,
       {},
       false,
       4242},
      {"locked by this process", path, with([](PortFacts& f) {
         // 100 equals kOwnPid, so the answer is InUseHere, and it carries no pid.
         f.lockFile = "100\n";
         f.lockHolderRunning = true;
       }),
       PortProblem::InUseHere},
      {"a stale lock says nothing", path, with([](PortFacts& f) { f.lockFile = "      4242\n"; }),
       PortProblem::Refused},
      {"an unreadable lock says nothing", path, with([](PortFacts& f) {
         // The text holds no number, so the running flag has no process to refer to.
         f.lockFile = "locked";
         f.lockHolderRunning = true;
       }),
       PortProblem::Refused},
      {"held by another program, holder unknown", path,
       with([](PortFacts& f) { f.heldElsewhere = true; }), PortProblem::InUse},
      {"a holder's lock tells more than the system's refusal",
       path,
       with([](PortFacts& f) {
         // Compared with the case before, the same problem is reported, but the lock adds the pid
         // 4242.
         f.heldElsewhere = true;
         f.lockFile = "4242\n";
         f.lockHolderRunning = true;
       }),
       PortProblem::InUse,
       {},
       false,
       4242},
      {"no permission comes before being held", path, with([](PortFacts& f) {
         f.heldElsewhere = true;
         f.readable = false;
       }),
       PortProblem::NoPermission, "dialout"},
      {"accessible and unlocked", path, accessible(), PortProblem::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortDiagnosis expected;
    expected.problem = c.problem;
    expected.path = c.path;
    expected.group = c.group;
    expected.loginPending = c.loginPending;
    expected.pid = c.pid;
    expected.program = c.program;
    const PortDiagnosis got = diagnosePort(c.path, c.facts);
    // The problem is compared as a number first, because the message of the comparison below
    // prints the other fields but not this one.
    EXPECT_EQ(static_cast<int>(got.problem), static_cast<int>(expected.problem));
    EXPECT_TRUE(got == expected) << got.group.toStdString() << " " << got.loginPending << " "
                                 << got.pid.value_or(-1) << " " << got.program.toStdString();
  }
}

TEST(PortDiagnosis, ReadsTheProcessIdOfEachLockFileStyle) {
  // One style stores the pid as four raw bytes in the machine's own byte order. 70000 is 11170 in
  // hex, so a little-endian machine holds 70 11 01 00.
  QByteArray binary(4, '\0');
  const qint32 binaryPid = 70000;
  std::memcpy(binary.data(), &binaryPid, sizeof binaryPid);
  // The text "1234" is also four bytes long but must be read as decimal, so length alone does not
  // mark the binary style. In text the first word has to be a whole positive number: "42 minicom
  // root" gives 42, while "12ab", "0" and "-5" give nothing.
  const struct {
    QByteArray content;
    std::optional<qint64> pid;
  } cases[] = {
      {"      1234\n", 1234},  {"1234\ndravlin\nhost\n", 1234},
      {"1234", 1234},          {"   42 minicom root\n", 42},
      {binary, 70000},         {"", std::nullopt},
      {"abc\n", std::nullopt}, {"0\n", std::nullopt},
      {"-5\n", std::nullopt},  {"12ab\n", std::nullopt},
  };
  for (const auto& c : cases) {
    // Shown in hex because the binary content has bytes that do not print.
    SCOPED_TRACE(c.content.toHex().toStdString());
    EXPECT_EQ(pidFromLockFile(c.content), c.pid);
  }
}

// Gives each test its own temporary folder with a device file and two empty lock folders. A failed
// assertion in SetUp keeps the test body from running on a half-built folder.
class PortInspection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("locks"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("other-locks"));
    device = folder.filePath("ttyFAKE0");
    // Opening for writing creates the file, and it is closed when SetUp returns. Its existence,
    // rights and group are real, but it is not a terminal.
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  void writeLock(const QString& lockFolder, const QByteArray& content) {
    // The lock's name is "LCK.." followed by the device's file name. The content reaches the disk
    // when the file object is destroyed on return, so an inspection afterwards sees all of it.
    QFile lock(folder.filePath(lockFolder + "/LCK..ttyFAKE0"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
  }
  // The order matters to the test that puts a stale lock in the first folder and a live one in the
  // second.
  QStringList lockFolders() const {
    return {folder.filePath("locks"), folder.filePath("other-locks")};
  }
  // Reads the process name from the kernel, without its trailing newline, as the value to expect
  // for lockHolderName. It is empty if the file cannot be opened.
  static QString ownProgramName() {
    QFile comm("/proc/self/comm");
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                          : QString();
  }

  // Deletes the folder and its content when the fixture is destroyed, after each test.
  QTemporaryDir folder;
  QString device;
};

TEST_F(PortInspection, TellsExistenceRightsGroupAndNoLock) {
  const PortFacts facts = inspectPort(device, lockFolders());
  EXPECT_TRUE(facts.inspected);
  EXPECT_TRUE(facts.exists);
  EXPECT_TRUE(facts.readable);
  EXPECT_TRUE(facts.writable);
  EXPECT_FALSE(facts.group.isEmpty());
  EXPECT_TRUE(facts.lockFile.isEmpty());
  EXPECT_EQ(facts.ownPid, QCoreApplication::applicationPid());
  EXPECT_FALSE(facts.terminal);
  // The rights are all there and no lock exists, so the missing terminal alone leads to this
  // answer.
  EXPECT_EQ(diagnosePort(device, facts).problem, PortProblem::NotSerial);

  const PortFacts missing = inspectPort(folder.filePath("ttyFAKE9"), lockFolders());
  EXPECT_FALSE(missing.exists);
  EXPECT_EQ(diagnosePort(folder.filePath("ttyFAKE9"), missing).problem, PortProblem::Absent);
}

TEST_F(PortInspection, TellsATerminalDeviceFromAnythingElse) {
  struct Case {
    QString path;
    bool terminal;
  };
  const Case cases[] = {
      {device, false},                    // a plain file
      {folder.filePath("locks"), false},  // a directory
      {"/dev/null", false},               // character devices of other kinds
      {"/dev/zero", false},
      {"/dev/ptmx", true},  // the pseudo-terminal master, a terminal device on every Linux
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const PortFacts facts = inspectPort(c.path, lockFolders());
    // Without this, a path missing on the machine could pass for a device that is merely not a
    // terminal.
    ASSERT_TRUE(facts.exists);
    EXPECT_EQ(facts.terminal, c.terminal);
  }
}

TEST_F(PortInspection, FindsTheRunningHolderOfTheLockAlsoThroughALink) {
  // The test's own process is certain to be running, which makes it a dependable lock holder.
  const QByteArray ownLock = QByteArray::number(QCoreApplication::applicationPid()) + "\n";
  // The stale lock lies in the folder searched first, so the inspection has to carry on to the
  // second to find the live one.
  writeLock("locks", "  999999999\n");  // no such process: a stale lock
  writeLock("other-locks", ownLock);
  // The lock is named after ttyFAKE0 and not after com1, so through this link it can be found only
  // by following the link to its target.
  const QString link = folder.filePath("com1");
  ASSERT_TRUE(QFile::link(device, link));

  for (const QString& path : {device, link}) {
    SCOPED_TRACE(path.toStdString());
    PortFacts facts = inspectPort(path, lockFolders());
    // This has to come before diagnosePort, which would otherwise answer NotSerial whatever the
    // lock says.
    facts.terminal = true;  // the fake device is a plain file
    EXPECT_EQ(facts.lockFile, ownLock);
    EXPECT_TRUE(facts.lockHolderRunning);
    EXPECT_EQ(facts.lockHolderName, ownProgramName());
    EXPECT_EQ(diagnosePort(path, facts).problem, PortProblem::InUseHere);
  }
}

TEST_F(PortInspection, AStaleLockAloneIsReportedAsNotRunning) {
  writeLock("locks", "  999999999\n");
  PortFacts facts = inspectPort(device, lockFolders());
  facts.terminal = true;  // the fake device is a plain file
  // With no live lock to prefer, the stale content is still handed over, and the running flag is
  // what keeps the diagnosis from blaming a process.
  EXPECT_EQ(facts.lockFile, "  999999999\n");
  EXPECT_FALSE(facts.lockHolderRunning);
  EXPECT_EQ(diagnosePort(device, facts).problem, PortProblem::Refused);
}

TEST(SerialDeviceNames, ByIdLinksNameTheirTargetsAndPortNamesAreTheLastPart) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QDir(folder.path()).mkpath("by-id");
  const QString target = folder.filePath("ttyUSB9");
  QFile(target).open(QIODevice::WriteOnly);
  // Neither this plain file nor the broken link below may appear in the result, which holds only
  // links that lead to an existing target.
  QFile(folder.filePath("by-id/plain-file")).open(QIODevice::WriteOnly);
  const QString link = folder.filePath("by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_TRUE(QFile::link(folder.filePath("gone"), folder.filePath("by-id/usb-broken")));

  const QMap<QString, QString> links = serialByIdLinks(folder.filePath("by-id"));
  // The key is the canonical path, because the temporary folder may itself be reached through a
  // link.
  EXPECT_EQ(links, (QMap<QString, QString>{{QFileInfo(target).canonicalFilePath(), link}}));
  EXPECT_TRUE(serialByIdLinks(folder.filePath("none")).isEmpty());

  const struct {
    const char* path;
    const char* name;
  } names[] = {{"/dev/ttyUSB0", "ttyUSB0"}, {"\\\\.\\COM3", "COM3"}, {"COM4", "COM4"}, {"", ""}};
  for (const auto& n : names) EXPECT_EQ(portNameOf(n.path), n.name) << n.path;
}

TEST(SerialDeviceNames, IdentityIsTheByIdLinkElseUsbIdsWithSerialNumberElseNone) {
  const QString link = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0";
  // Builds an adapter whose ids may each be missing, so that every part of the identity can be
  // left out separately.
  const auto usb = [](std::optional<quint16> vendor, std::optional<quint16> product,
                      const char* serialNumber) {
    SerialDevice device{"/dev/ttyUSB0", {}, "FT232R USB UART", vendor, product, "FTDI"};
    device.serialNumber = serialNumber;
    return device;
  };
  // Ids without a serial number give no identity, since two adapters of one model share them, and
  // a serial number needs both ids beside it. Short ids are padded to four digits: 0x67b becomes
  // "067b".
  const struct {
    const char* what;
    SerialDevice device;
    QString byIdLink;
    QString identity;
  } cases[] = {
      {"the link wins over the ids", usb(0x0403, 0x6001, "A1B2"), link, link},
      {"a link alone", SerialDevice::atPath("/dev/ttyS0"), link, link},
      {"ids with serial number", usb(0x0403, 0x6001, "A1B2"), {}, "usb 0403:6001 A1B2"},
      {"ids written as four hex digits", usb(0x67b, 0x23a3, "x"), {}, "usb 067b:23a3 x"},
      {"ids without a serial number", usb(0x1a86, 0x7523, ""), {}, {}},
      {"a serial number without a product id", usb(0x0403, std::nullopt, "A1B2"), {}, {}},
      {"a serial number without a vendor id", usb(std::nullopt, 0x6001, "A1B2"), {}, {}},
      {"a built-in port", SerialDevice::atPath("/dev/ttyS0"), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(serialDeviceIdentity(c.device, c.byIdLink), c.identity);
  }
}

// A unit is the same after a dropout only on the same adapter, so its serial number must be
// found whether the port is named by the device or by a link to it.
TEST(AdapterSerial, FoundByTheDevicesPathOrALinkToIt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString device = folder.filePath("ttyUSB0");
  const QString bare = folder.filePath("ttyUSB1");
  // Both files must exist before they are plugged in below, because canonicalFilePath returns an
  // empty string for a path that does not exist.
  for (const QString& path : {device, bare}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QString link = folder.filePath("usb-FTDI_A1B2-if00");
  ASSERT_TRUE(QFile::link(device, link));
  FakeSerialDevices devices;
  // The device is registered under its canonical path only, so a lookup through the link succeeds
  // only if the link is resolved first.
  SerialDevice withSerial = SerialDevice::atPath(QFileInfo(device).canonicalFilePath());
  withSerial.serialNumber = "A1B2";
  devices.plug(withSerial);
  devices.plug(SerialDevice::atPath(QFileInfo(bare).canonicalFilePath()));
  // An adapter without a serial number and a path with no device both give an empty string, so a
  // caller cannot tell the two apart by the result.
  const struct {
    const char* what;
    QString path;
    QString serial;
  } cases[] = {
      {"the device", device, "A1B2"},
      {"a link to it", link, "A1B2"},
      {"an adapter without a serial number", bare, {}},
      {"no device there", folder.filePath("ttyUSB9"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(adapterSerialAt(devices, c.path), c.serial);
  }
}

}  // namespace

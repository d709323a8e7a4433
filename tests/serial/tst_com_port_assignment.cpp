/*
 * Checks how serial devices get COM numbers and keep them from one listing to the next. In the
 * main test each scenario builds one ComPortAssignment from its fixed COMs, hands it the listings
 * in order and compares the whole map after each, so a step depends on the steps before it. The
 * later tests look at the details kept for a port and at comPortMapFor, which numbers a single
 * list of names.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QMap>
#include <QStringList>

#include "serial/ComPortAssignment.h"
#include "serial/ComPortMap.h"
#include "serial/WindowsComPorts.h"

namespace {

// The two links differ only in the part before "-if00", so they stand for two adapters of the same
// model.
const QString kByIdA = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K2X3-if00-port0";
const QString kByIdB = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_B77Q0P1-if00-port0";

SerialDevice adapter(const QString& path, const QString& identity) {
  return {path, identity, "FT232R USB UART", 0x0403, 0x6001};
}
// With no identity, the path is all there is to recognise such a port by when it returns.
SerialDevice builtIn(const QString& path) {
  return {path, {}, {}, {}, {}};
}

// These three cross path with identity. The second has the identity of usbA at a new path, the
// third another identity at the path of usbA, so matching by path alone would confuse them.
const SerialDevice usbA = adapter("/dev/ttyUSB0", kByIdA);
const SerialDevice usbAReplugged = adapter("/dev/ttyUSB1", kByIdA);
const SerialDevice usbBAtA = adapter("/dev/ttyUSB0", kByIdB);
const SerialDevice acm0 = {"/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino_Uno_7563-if00", "Uno",
                           0x2341, 0x0043};
const SerialDevice s0 = builtIn("/dev/ttyS0");
const SerialDevice s1 = builtIn("/dev/ttyS1");

// COM -> path, with "-" before the path of a device that is absent.
QMap<int, QString> shown(const ComPortAssignment& assignment) {
  QMap<int, QString> out;
  // Numbers without a port are left out of the map, so an expected map also states which COMs must
  // be free. The loop goes beyond 12 because Windows names keep higher numbers.
  for (int com = 1; com <= kMaxWindowsCom; ++com)
    if (const ComPort* port = assignment.port(com))
      out.insert(com, (port->present ? "" : "-") + port->device.path);
  return out;
}

// One listing given to update, and the complete set of COMs that must be shown after it.
struct Step {
  QList<SerialDevice> listed;
  QMap<int, QString> expected;
};

struct Scenario {
  const char* name;
  QMap<int, QString> fixed;
  std::vector<Step> steps;
};

TEST(ComPortAssignment, KeepsEachComOnItsDeviceForTheWholeRun) {
  QList<SerialDevice> thirteen;
  QMap<int, QString> firstTwelve;
  // The ports are listed from ttyS12 down to ttyS0 while the expected map ascends, so the numbers
  // cannot come from the listing order. ttyS12 is the thirteenth and gets no COM.
  for (int i = 12; i >= 0; --i) thirteen << builtIn(QString("/dev/ttyS%1").arg(i));
  for (int i = 0; i < 12; ++i) firstTwelve.insert(i + 1, QString("/dev/ttyS%1").arg(i));
  QList<SerialDevice> thirteenLessS0 = thirteen;
  // The last entry is ttyS0, because the list was built downwards. Its COM1 stays reserved, so
  // ttyS12 still has to wait.
  thirteenLessS0.removeLast();
  QMap<int, QString> s0Gone = firstTwelve;
  s0Gone[1] = "-/dev/ttyS0";

  // In the replug scenario usbA takes COM1, is shown there as absent once it is unplugged, and is
  // back on COM1 although its path is now /dev/ttyUSB1. In the last scenario the fixed COM2 leads
  // to COM9: the listed port COM2 therefore gets no number, and COM9 does not appear a second time
  // under 9.
  const Scenario scenarios[] = {
      {"at start: usb adapters first, then acm, then the rest",
       {},
       {{{s0, acm0, usbA}, {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyACM0"}, {3, "/dev/ttyS0"}}}}},
      {"nothing listed", {}, {{{}, {}}}},
      {"a device plugged in later takes the lowest free com",
       {},
       {{{s0}, {{1, "/dev/ttyS0"}}}, {{usbA, s0}, {{1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}}}}},
      {"a replug under a new name keeps the com",
       {},
       {{{usbA, s0}, {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyS0"}}},
        {{s0}, {{1, "-/dev/ttyUSB0"}, {2, "/dev/ttyS0"}}},
        {{s0, usbAReplugged}, {{1, "/dev/ttyUSB1"}, {2, "/dev/ttyS0"}}}}},
      {"another adapter at the gone one's path takes a com of its own",
       {},
       {{{usbA}, {{1, "/dev/ttyUSB0"}}},
        {{usbBAtA}, {{1, "-/dev/ttyUSB0"}, {2, "/dev/ttyUSB0"}}},
        {{usbBAtA, usbAReplugged}, {{1, "/dev/ttyUSB1"}, {2, "/dev/ttyUSB0"}}}}},
      {"without an identity the path brings the com back",
       {},
       {{{s0, s1}, {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}}},
        {{s1}, {{1, "-/dev/ttyS0"}, {2, "/dev/ttyS1"}}},
        {{s1, s0}, {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}}}}},
      {"fixed coms stay, and the device one names takes no other",
       {{1, "/dev/pts/4"}, {2, "/dev/ttyUSB0"}},
       {{{usbA, s0}, {{1, "-/dev/pts/4"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyS0"}}},
        {{s0, builtIn("/dev/pts/4")},
         {{1, "/dev/pts/4"}, {2, "-/dev/ttyUSB0"}, {3, "/dev/ttyS0"}}}}},
      {"a fixed by-id link keeps its adapter across replugs",
       {{3, kByIdA}},
       {{{usbA, s0}, {{1, "/dev/ttyS0"}, {3, kByIdA}}},
        {{s0}, {{1, "/dev/ttyS0"}, {3, "-" + kByIdA}}},
        {{usbAReplugged, s0}, {{1, "/dev/ttyS0"}, {3, kByIdA}}}}},
      {"two fixed coms may share a device",
       {{1, "/dev/pts/1"}, {2, "/dev/pts/1"}},
       {{{builtIn("/dev/pts/1"), s0}, {{1, "/dev/pts/1"}, {2, "/dev/pts/1"}, {3, "/dev/ttyS0"}}}}},
      {"beyond twelve a device waits, and a gone device keeps its com",
       {},
       {{thirteen, firstTwelve}, {thirteenLessS0, s0Gone}}},
      {"a path listed twice counts once",
       {},
       {{{s0, s0, s1}, {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}}}}},
      {"windows names: COMn is the port of that name",
       {},
       {{{builtIn("COM3"), builtIn("COM1"), builtIn("\\\\.\\COM12"), builtIn("com7")},
         {{1, "COM1"}, {3, "COM3"}, {7, "com7"}, {12, "\\\\.\\COM12"}}},
        {{builtIn("COM1")}, {{1, "COM1"}, {3, "-COM3"}, {7, "-com7"}, {12, "-\\\\.\\COM12"}}},
        {{builtIn("COM1"), builtIn("COM3")},
         {{1, "COM1"}, {3, "COM3"}, {7, "-com7"}, {12, "-\\\\.\\COM12"}}}}},
      {"windows names beyond twelve keep their number, on a fixed com they go without",
       {{2, "COM9"}},
       {{{builtIn("COM13"), builtIn("COM2"), builtIn("COM9"), builtIn("COM256")},
         {{2, "COM9"}, {13, "COM13"}, {256, "COM256"}}},
        {{builtIn("COM2")}, {{2, "-COM9"}, {13, "-COM13"}, {256, "-COM256"}}}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    ComPortAssignment assignment(scenario.fixed);
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      SCOPED_TRACE("listing " + std::to_string(i + 1));
      assignment.update(scenario.steps[i].listed);
      EXPECT_EQ(shown(assignment), scenario.steps[i].expected);
    }
  }
}

TEST(ComPortAssignment, KeepsWhatTheSystemTellsOfEachDeviceAndOpensTheFixedPath) {
  // The fixed path is a by-id link, while the listing below names the adapter /dev/ttyUSB1, so the
  // two can only be matched through the identity.
  ComPortAssignment assignment({{3, kByIdA}});
  assignment.update({usbAReplugged, acm0});

  const ComPort* fixed = assignment.port(3);
  ASSERT_NE(fixed, nullptr);
  EXPECT_TRUE(fixed->fixed);
  EXPECT_TRUE(fixed->present);
  // The fixed path stays as configured instead of turning into /dev/ttyUSB1, while the description
  // and vendor id come from the listed device.
  EXPECT_EQ(fixed->device.path, kByIdA);
  EXPECT_EQ(fixed->device.description, "FT232R USB UART");
  EXPECT_EQ(fixed->device.vendorId, 0x0403);
  EXPECT_EQ(assignment.pathFor(3), kByIdA);

  // The other adapter already belongs to COM3, so acm0 takes the lowest free number, 1.
  const ComPort* listed = assignment.port(1);
  ASSERT_NE(listed, nullptr);
  EXPECT_FALSE(listed->fixed);
  EXPECT_EQ(listed->device, acm0);

  // An empty listing marks ports absent but drops none of them, so the path of COM1 can still be
  // asked for.
  assignment.update({});
  ASSERT_NE(assignment.port(1), nullptr);
  EXPECT_FALSE(assignment.port(1)->present);
  EXPECT_EQ(assignment.port(1)->device, acm0) << "an absent device is still named";
  EXPECT_EQ(assignment.pathFor(1), "/dev/ttyACM0");
  // A number that was never given out has neither a port nor a path.
  EXPECT_EQ(assignment.port(2), nullptr);
  EXPECT_EQ(assignment.pathFor(2), "");
}

TEST(ComPortAssignment, WindowsPortListsMapComNToTheirOwnName) {
  // COM21 keeps its own number, whereas COM300 is handled like a device of another name: it takes
  // the free COM2 after /dev/ttyUSB0 has taken COM1.
  const struct {
    const char* name;
    QStringList ports;
    QMap<int, QString> expected;
  } cases[] = {
      {"names", {"COM4", "COM1", "COM2"}, {{1, "COM1"}, {2, "COM2"}, {4, "COM4"}}},
      {"device paths", {"\\\\.\\COM10", "\\\\.\\COM3"}, {{3, "\\\\.\\COM3"}, {10, "\\\\.\\COM10"}}},
      {"beyond COM12 on their own numbers",
       {"COM12", "COM13", "\\\\.\\COM200"},
       {{12, "COM12"}, {13, "COM13"}, {200, "\\\\.\\COM200"}}},
      {"beside devices of other names, which take the free COMs from COM1",
       {"COM21", "/dev/ttyUSB0", "COM300"},
       {{1, "/dev/ttyUSB0"}, {2, "COM300"}, {21, "COM21"}}},
      {"no ports", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(comPortMapFor(c.ports), c.expected);
  }
}

}  // namespace

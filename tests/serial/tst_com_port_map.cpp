/*
 * Checks the steps that lead from options and device paths to a COM map. Options of the form
 * COMn=device are parsed and laid over a base map, and device paths are put in a fixed order and
 * numbered from COM1. Each test calls the functions with its own values, and no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "serial/ComPortMap.h"

namespace {

TEST(PortOption, ParsesComNumberAndDevice) {
  struct Case {
    const char* option;
    bool ok;
    int com;
    const char* device;
  };
  // The prefix may be in either case and the number runs from 1 to 12 without a leading zero. The
  // first equals sign ends the number and later ones belong to the device, so "Com7=/dev/a=b"
  // gives 7 and "/dev/a=b".
  const Case cases[] = {
      {"COM1=/dev/ttyUSB0", true, 1, "/dev/ttyUSB0"},
      {"com12=/dev/pts/3", true, 12, "/dev/pts/3"},
      {"Com7=/dev/a=b", true, 7, "/dev/a=b"},
      {"COM13=/dev/ttyS0", false, 0, ""},
      {"COM0=/dev/ttyS0", false, 0, ""},
      {"COM01=/dev/ttyS0", false, 0, ""},
      {"COM=/dev/ttyS0", false, 0, ""},
      {"COM1=", false, 0, ""},
      {"COM1", false, 0, ""},
      {"COM1:/dev/ttyS0", false, 0, ""},
      {" COM1=/dev/ttyS0", false, 0, ""},
      {"COMx=/dev/ttyS0", false, 0, ""},
      {"/dev/ttyUSB0", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // These start values could not result from a parsed option, so they show whether a rejected
    // option has written to its outputs.
    int com = -1;
    QString device = "untouched";
    QString error;
    EXPECT_EQ(parsePortOption(QString::fromUtf8(c.option), &com, &device, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(com, c.com);
      EXPECT_EQ(device, QString::fromUtf8(c.device));
      EXPECT_TRUE(error.isEmpty());
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.option))) << error.toStdString();
      EXPECT_EQ(com, -1);
      EXPECT_EQ(device, "untouched");
    }
  }
}

TEST(PortOption, ExplicitMappingsOverrideTheBase) {
  const QMap<int, QString> base{{1, "/dev/ttyUSB0"}, {2, "/dev/ttyS0"}, {3, "/dev/ttyS1"}};
  struct Case {
    const char* name;
    QStringList options;
    QMap<int, QString> expected;
  };
  // Only base entries give way to a named device. COM4=/dev/ttyUSB0 removes the base's COM1 and
  // leaves 2, 3 and 4, while two options naming /dev/pts/1 both stay.
  const Case cases[] = {
      {"none", {}, base},
      {"replace and add",
       {"COM2=/dev/pts/4", "com5=/dev/pts/5"},
       {{1, "/dev/ttyUSB0"}, {2, "/dev/pts/4"}, {3, "/dev/ttyS1"}, {5, "/dev/pts/5"}}},
      {"a named device leaves its default COM",
       {"COM4=/dev/ttyUSB0"},
       {{2, "/dev/ttyS0"}, {3, "/dev/ttyS1"}, {4, "/dev/ttyUSB0"}}},
      {"the last option for a COM wins",
       {"COM1=/dev/pts/1", "COM1=/dev/pts/2"},
       {{1, "/dev/pts/2"}, {2, "/dev/ttyS0"}, {3, "/dev/ttyS1"}}},
      {"two explicit COMs may share a device",
       {"COM1=/dev/pts/1", "COM2=/dev/pts/1"},
       {{1, "/dev/pts/1"}, {2, "/dev/pts/1"}, {3, "/dev/ttyS1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_EQ(applyPortOptions(base, c.options, &error), c.expected);
    EXPECT_TRUE(error.isEmpty());
  }
}

TEST(PortOption, AMalformedOptionKeepsTheBaseAndSaysWhich) {
  const QMap<int, QString> base{{1, "/dev/ttyUSB0"}};
  QString error;
  // The first option is valid, yet COM2 is missing from the result too: one bad option discards
  // the whole set.
  EXPECT_EQ(applyPortOptions(base, {"COM2=/dev/pts/4", "COM14=/dev/pts/5"}, &error), base);
  EXPECT_TRUE(error.contains("COM14=/dev/pts/5")) << error.toStdString();
}

TEST(DeviceOrder, UsbAdaptersFirstThenTheRestInNaturalOrder) {
  struct Case {
    const char* name;
    QStringList paths;
    QStringList expected;
  };
  // Numbers in names compare by value, so ttyUSB2 comes before ttyUSB10 although plain text order
  // would reverse them. Among the remaining devices the name decides first, which puts ttyAMA0
  // before ttyS0.
  const Case cases[] = {
      {"empty", {}, {}},
      {"usb before built-in",
       {"/dev/ttyS1", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0"},
       {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"}},
      {"numbers by value",
       {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyS9"},
       {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS9", "/dev/ttyS10"}},
      {"acm after usb adapters, before the rest",
       {"/dev/ttyS0", "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyACM0", "/dev/ttyUSB3"},
       {"/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyS0"}},
      {"duplicates once", {"/dev/ttyS0", "/dev/ttyS0"}, {"/dev/ttyS0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(orderSerialDevices(c.paths), c.expected);
  }
}

TEST(DeviceOrder, DoesNotDependOnTheOrderListed) {
  QStringList paths{"/dev/ttyS2", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS10", "/dev/ttyUSB0"};
  // next_permutation reaches all orders only when it starts from the sorted one. Five different
  // paths give 120 orders: this first one and 119 in the loop.
  std::sort(paths.begin(), paths.end());
  const QStringList first = orderSerialDevices(paths);
  while (std::next_permutation(paths.begin(), paths.end()))
    ASSERT_EQ(orderSerialDevices(paths), first) << paths.join(' ').toStdString();
}

TEST(DeviceOrder, TheFirstTwelveTakeComOneToTwelve) {
  QStringList paths;
  // Fourteen built-in ports and one USB adapter compete for twelve numbers. The adapter takes COM1
  // and ttyS0 to ttyS10 take COM2 to COM12, so ttyS11 to ttyS13 go without.
  for (int i = 13; i >= 0; --i) paths << QString("/dev/ttyS%1").arg(i);
  paths << "/dev/ttyUSB0";
  const QMap<int, QString> map = comPortMapFor(paths);
  ASSERT_EQ(map.size(), 12);
  EXPECT_EQ(map.firstKey(), 1);
  EXPECT_EQ(map.lastKey(), 12);
  EXPECT_EQ(map.value(1), "/dev/ttyUSB0");
  EXPECT_EQ(map.value(2), "/dev/ttyS0");
  EXPECT_EQ(map.value(12), "/dev/ttyS10");

  EXPECT_EQ(comPortMapFor({"/dev/ttyS0", "/dev/ttyACM0"}),
            (QMap<int, QString>{{1, "/dev/ttyACM0"}, {2, "/dev/ttyS0"}}));
}

}  // namespace

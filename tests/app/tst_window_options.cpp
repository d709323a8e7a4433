/*
 * Checks how the window's command line is parsed and what its help says. The parser tests walk
 * tables: an accepted line must yield options, which the row's own function inspects, and a
 * refused line must yield none and the exact error text. Two of them deal with --station and the
 * options that go with it or clash with it. The help test looks for phrases that must or must not
 * stand in each system's text. A change of wording in the parser's errors therefore needs a change
 * of rows here.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WindowOptions.h"

namespace {

WindowArgumentsResult parse(const QStringList& arguments) {
  return parseWindowArguments(arguments);
}

}  // namespace

TEST(WindowArguments, AcceptedCommandLines) {
  struct Case {
    QStringList args;
    // Each row brings its own checks, since the rows look at different fields.
    std::function<void(const WindowOptions&)> check;
  };
  const Case cases[] = {
      {{},
       [](const WindowOptions& o) {
         EXPECT_FALSE(o.demo || o.testPanel || o.help || o.version);
         EXPECT_TRUE(o.portMappings.isEmpty());
         EXPECT_TRUE(o.tracePath.isEmpty());
       }},
      {{"--port", "COM1=/dev/ttyUSB0", "--port=COM2=/dev/ttyS0"},
       [](const WindowOptions& o) {
         // A value may follow as the next argument or after "=". Only the first "=" splits:
         // --port=COM2=/dev/ttyS0 keeps COM2=/dev/ttyS0 as its value.
         EXPECT_EQ(o.portMappings, (QStringList{"COM1=/dev/ttyUSB0", "COM2=/dev/ttyS0"}));
       }},
      {{"--demo", "--test-panel", "--trace", "/tmp/t.log"},
       [](const WindowOptions& o) {
         EXPECT_TRUE(o.demo);
         EXPECT_TRUE(o.testPanel);
         EXPECT_EQ(o.tracePath, "/tmp/t.log");
       }},
      {{"--trace=/tmp/t.log"},
       [](const WindowOptions& o) { EXPECT_EQ(o.tracePath, "/tmp/t.log"); }},
      {{"--lang", "en"}, [](const WindowOptions& o) { EXPECT_EQ(o.language, "en"); }},
      {{"--lang=zh"}, [](const WindowOptions& o) { EXPECT_EQ(o.language, "zh"); }},
      {{"--load", "unit.json", "--demo"},
       [](const WindowOptions& o) {
         EXPECT_EQ(o.settingsFile, "unit.json");
         EXPECT_TRUE(o.demo);
       }},
      {{"--help", "--no-such-option"}, [](const WindowOptions& o) { EXPECT_TRUE(o.help); }},
      {{"-h"}, [](const WindowOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--demo", "/?"}, [](const WindowOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--trace", "/?"},
       [](const WindowOptions& o) {
         EXPECT_FALSE(o.help) << "an option's value is no request for help";
         // "/?" asks for help only where an option could stand; after --trace it is taken as the
         // path.
         EXPECT_EQ(o.tracePath, "/?");
       }},
      {{"--demo", "--version"},
       [](const WindowOptions& o) {
         EXPECT_TRUE(o.version);
         EXPECT_FALSE(o.help);
       }},
      {{"-v"}, [](const WindowOptions& o) { EXPECT_TRUE(o.version); }},
      // The application object's own arguments are left to it, values and all.
      {{"-platform", "offscreen", "--demo", "-style=fusion", "--reverse"},
       [](const WindowOptions& o) {
         // -platform takes offscreen with it, -style=fusion carries its own value and --reverse
         // has none, so --demo between them is still read as the window's option.
         EXPECT_TRUE(o.demo);
         EXPECT_TRUE(o.portMappings.isEmpty());
       }},
      {{"-platform", "--demo"}, [](const WindowOptions& o) { EXPECT_FALSE(o.demo); }},
      // X11's application name and the first window's title.
      {{"-name", "station-3", "-title", "--demo", "--test-panel"},
       [](const WindowOptions& o) {
         // -title takes the next argument, whatever it looks like: --demo becomes the title, and
         // reading goes on at --test-panel.
         EXPECT_FALSE(o.demo);
         EXPECT_TRUE(o.testPanel);
       }},
      // Help and the version win over a value checked later, such as a language.
      {{"--lang", "xx", "--help"},
       [](const WindowOptions& o) {
         EXPECT_TRUE(o.help);
         EXPECT_EQ(o.language, "xx");
       }},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    // ASSERT, because the check below dereferences the options. It ends the test at the first row
    // refused, so later rows are not run.
    ASSERT_TRUE(parsed.options.has_value())
        << c.args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    c.check(*parsed.options);
  }
}

TEST(WindowArguments, RefusedCommandLinesSayWhy) {
  struct Case {
    QStringList args;
    const char* error;
  };
  // The error names the option without its value: --foo=bar is reported as --foo. An empty value,
  // as in --trace=, counts as a missing one. --demos is not taken as a longer --demo, and
  // --reverse, which is passed over when bare, is unknown once it has a value.
  const Case cases[] = {
      {{"--foo"}, "unknown option --foo"},
      {{"--demo", "--foo=bar"}, "unknown option --foo"},
      {{"-x"}, "unknown option -x"},
      {{"--demos"}, "unknown option --demos"},
      {{"--port"}, "option --port needs a value"},
      {{"--demo", "--trace"}, "option --trace needs a value"},
      {{"--trace="}, "option --trace needs a value"},
      {{"--load"}, "option --load needs a value"},
      {{"--lang"}, "option --lang needs a value"},
      {{"-platform"}, "option -platform needs a value"},
      {{"--demo=yes"}, "option --demo takes no value"},
      {{"--reverse=1"}, "unknown option --reverse"},
      {{"COM1"}, "unexpected argument COM1"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    // EXPECT is enough, as nothing is dereferenced; every row is tried even when one fails.
    EXPECT_FALSE(parsed.options.has_value()) << c.args.join(' ').toStdString();
    EXPECT_EQ(parsed.error.toStdString(), c.error) << c.args.join(' ').toStdString();
  }
}

TEST(WindowArguments, StationOptionsPrefillTheStation) {
  struct Case {
    QStringList args;
    std::function<void(const WindowOptions&)> check;
  };
  const Case cases[] = {
      {{"--station"},
       [](const WindowOptions& o) {
         EXPECT_TRUE(o.station);
         const StationOptions& s = o.stationOptions;
         EXPECT_TRUE(s.settingsFile.isEmpty() && s.logPath.isEmpty() && s.ports.isEmpty());
         EXPECT_FALSE(s.line.has_value());
         EXPECT_EQ(s.timeoutMs, 100);
         // Zero can only mean that --count was not given, since --count 0 is refused.
         EXPECT_EQ(s.count, 0);
         EXPECT_TRUE(s.verify);
       }},
      // The station's options may come before --station; each --port names a port to use.
      {{"--from", "unit.json", "--log=line.csv", "--port", "/dev/ttyUSB0", "--station", "--port",
        "COM2", "--line", "19200o", "--timeout", "500", "--count=3", "--no-verify"},
       [](const WindowOptions& o) {
         const StationOptions& s = o.stationOptions;
         EXPECT_EQ(s.settingsFile, "unit.json");
         EXPECT_EQ(s.logPath, "line.csv");
         // With --station a plain port name goes to the station's ports, in the order given,
         // whether it stands before or after --station. Neither name has a "=", so no mapping
         // arises.
         EXPECT_EQ(s.ports, (QStringList{"/dev/ttyUSB0", "COM2"}));
         EXPECT_TRUE(o.portMappings.isEmpty());
         // The parity letter may be small: "19200o" gives 19200 and 'O'.
         EXPECT_EQ(s.line, (production::LineSpec{19200, 'O'}));
         EXPECT_EQ(s.timeoutMs, 500);
         EXPECT_EQ(s.count, 3);
         EXPECT_FALSE(s.verify);
       }},
      // A mapping maps the COM item as in the main window, and uses it.
      {{"--station", "--port", "COM3=/dev/ttyUSB1", "--port", "COM1"},
       [](const WindowOptions& o) {
         EXPECT_EQ(o.portMappings, QStringList{"COM3=/dev/ttyUSB1"});
         // One mapping fills two lists: COM3=/dev/ttyUSB1 is kept whole among the mappings, and
         // its COM3 joins the ports. COM1 maps nothing and is only a port.
         EXPECT_EQ(o.stationOptions.ports, (QStringList{"COM3", "COM1"}));
       }},
      {{"--station", "--lang", "en", "--trace", "t.log"},
       [](const WindowOptions& o) {
         // Language and trace are kept in the shared options, not in the station's.
         EXPECT_EQ(o.language, "en");
         EXPECT_EQ(o.tracePath, "t.log");
       }},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_TRUE(parsed.options.has_value())
        << c.args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    c.check(*parsed.options);
  }
}

TEST(WindowArguments, StationOptionsAreRefusedWithoutStationAndWhenWrong) {
  struct Case {
    QStringList args;
    const char* error;
  };
  // Ports are compared without regard to case, and a mapping counts by its COM item: COM1 clashes
  // with com1, and COM2=/dev/ttyS1 with a later COM2. The error quotes the second spelling. The
  // refusals work both ways, for station options without --station and for main window options
  // with it.
  const Case cases[] = {
      // Without --station the main window's command line is what it always was.
      {{"--from", "unit.json"}, "--from belongs to --station"},
      {{"--demo", "--no-verify"}, "--no-verify belongs to --station"},
      {{"--count", "3", "--port", "COM1=/dev/ttyS0"}, "--count belongs to --station"},
      {{"--station", "--line", "9601"},
       "--line 9601: expected SPEED[N|O|E] with a speed of 1200, 2400, 4800, 9600, 19200 or "
       "38400"},
      {{"--station", "--timeout", "-1"}, "--timeout -1: expected milliseconds from 0 to 60000"},
      {{"--station", "--count", "0"}, "--count 0: expected 1 to 1000000"},
      {{"--station", "--count", "many"}, "--count many: expected 1 to 1000000"},
      {{"--station", "--log"}, "option --log needs a value"},
      {{"--station=yes"}, "option --station takes no value"},
      {{"--station", "--port", "COM1", "--port", "com1"}, "--port com1 is given twice"},
      {{"--station", "--port", "COM2=/dev/ttyS1", "--port", "COM2"}, "--port COM2 is given twice"},
      {{"--station", "--load", "unit.json"},
       "--load belongs to the main window; the station takes --from"},
      {{"--station", "--test-panel"}, "--test-panel belongs to the main window, not --station"},
      {{"--demo", "--station"}, "--demo belongs to the main window, not --station"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    EXPECT_FALSE(parsed.options.has_value()) << c.args.join(' ').toStdString();
    EXPECT_EQ(parsed.error.toStdString(), c.error) << c.args.join(' ').toStdString();
  }
}

// Each system's help gives its own device names and language settings.
TEST(WindowUsage, SpeaksTheSystemsConventions) {
  // The system is an argument of windowUsage, so both texts are checked on whichever system runs
  // the test.
  const struct {
    HostSystem system;
    // The blanks around "-h, --help" in the Posix row belong to the check: they fail if another
    // spelling is listed right after it.
    QStringList present, absent;
  } cases[] = {
      {HostSystem::Posix,
       {"COM1=/dev/ttyUSB0", "C or POSIX", "USB adapters first", "  -h, --help  "},
       {"/?", "\\\\.\\"}},
      {HostSystem::Windows,
       {"COM2=\\\\.\\CNCA0", "higher COM ports", "-h, --help, /?"},
       {"/dev", "POSIX", "USB adapters first"}},
  };
  for (const auto& c : cases) {
    const QString text = windowUsage(c.system);
    // Prints the whole help text beside a failure, as the missing phrase alone says little.
    SCOPED_TRACE(text.toStdString());
    for (const QString& part : c.present) EXPECT_TRUE(text.contains(part)) << part.toStdString();
    for (const QString& part : c.absent) EXPECT_FALSE(text.contains(part)) << part.toStdString();
    // This also bars a literal opening brace from the help text.
    EXPECT_FALSE(text.contains('{')) << "a part left unfilled";
  }
}

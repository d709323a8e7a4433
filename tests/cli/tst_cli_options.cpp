/*
 * Checks the command-line tool's parser, its serial line and port name texts, its help, and the
 * JSON file a write can take its settings from. Most tests run a table of rows through one
 * function and compare the result, or the exact error where the row gives one. Port names are
 * resolved against maps built in the tests, with the system passed in, so the devices of the
 * machine at hand do not matter. The error texts are compared word for word, so rewording one
 * means changing its row.
 */
#include <gtest/gtest.h>

#include "cli/CliOptions.h"
#include "cli/WriteFile.h"

using cli::Command;
using cli::LineSpec;
using cli::parseArguments;
using cli::WriteFields;
using Args = std::vector<std::string>;

TEST(CliArguments, AcceptedCommandLines) {
  struct Case {
    Args args;
    std::function<void(const cli::Invocation&)> check;
  };
  const Case cases[] = {
      {{"read"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.command, Command::Read);
         EXPECT_TRUE(i.ports.empty());
         // The timeout when none is given, in milliseconds.
         EXPECT_EQ(i.timeoutMs, 100);
         EXPECT_FALSE(i.line.has_value());
       }},
      {{"--port", "/dev/ttyUSB0", "--port", "COM2", "--line", "19200o", "--timeout", "500",
        "--json", "detect"},
       [](const cli::Invocation& i) {
         // Each --port adds a name, and the order is kept. The command may come last, after its
         // options.
         EXPECT_EQ(i.ports, (Args{"/dev/ttyUSB0", "COM2"}));
         EXPECT_EQ(i.line, (LineSpec{19200, 'O'}));
         EXPECT_EQ(i.timeoutMs, 500);
         EXPECT_TRUE(i.json);
       }},
      {{"write", "--channel", "16", "--power", "middle", "--air-rate", "100k", "--serial", "38400E",
        "--no-verify"},
       [](const cli::Invocation& i) {
         // The fields are channel, power item, air rate and serial line. The power is held as its
         // place in the list, so middle is 1, and "100k" is stored in the table's spelling,
         // "100K".
         EXPECT_EQ(i.write, (WriteFields{16, 1, std::string("100K"), LineSpec{38400, 'E'}}));
         EXPECT_FALSE(i.verify);
       }},
      {{"write", "--from", "unit.json"},
       [](const cli::Invocation& i) { EXPECT_EQ(i.fromFile, "unit.json"); }},
      {{"oas", "off"}, [](const cli::Invocation& i) { EXPECT_FALSE(i.oasOn); }},
      {{"broadcast", "channel", "12"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.broadcast, cli::BroadcastKind::Channel);
         // The channel is kept as typed, counted from 1, and not as an index.
         EXPECT_EQ(i.broadcastChannel, 12);
         // Ten seconds is what a broadcast gets without --seconds.
         EXPECT_EQ(i.seconds, 10);
       }},
      {{"broadcast", "power", "low", "--seconds", "3"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.broadcastPowerItem, 2);
         EXPECT_EQ(i.seconds, 3);
       }},
      {{"test", "tx", "--trim", "up", "--trim", "down"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.test, cli::TestKind::Transmit);
         // A repeated --trim adds a step, so up and down are both kept, in that order.
         EXPECT_EQ(i.trims, (std::vector<cli::Trim>{cli::Trim::Up, cli::Trim::Down}));
       }},
      {{"--json", "ports"}, [](const cli::Invocation& i) { EXPECT_EQ(i.command, Command::Ports); }},
      {{"--json", "write", "--channel", "1"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.command, Command::Write);
         EXPECT_TRUE(i.json);
       }},
      {{"--json", "provision", "--from", "unit.json", "--log", "line.csv", "--count", "40",
        "--no-verify"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.command, Command::Provision);
         EXPECT_EQ(i.fromFile, "unit.json");
         EXPECT_EQ(i.logPath, "line.csv");
         EXPECT_EQ(i.count, 40);
         EXPECT_FALSE(i.verify);
         EXPECT_TRUE(i.json);
       }},
      {{"provision", "--from", "unit.json"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.count, 0) << "without --count the run ends on Ctrl-C or SIGTERM";
         EXPECT_TRUE(i.logPath.empty());
       }},
      {{"--help", "nonsense"}, [](const cli::Invocation& i) { EXPECT_TRUE(i.help); }},
      {{"read", "/?"}, [](const cli::Invocation& i) { EXPECT_TRUE(i.help); }},
      {{"--trace", "/?", "read"},
       [](const cli::Invocation& i) {
         EXPECT_FALSE(i.help) << "an option's value is no request for help";
         EXPECT_EQ(i.tracePath, "/?");
       }},
      {{"--version"},
       [](const cli::Invocation& i) {
         EXPECT_TRUE(i.version);
         EXPECT_FALSE(i.help);
       }},
      {{"read", "--version", "--foo"}, [](const cli::Invocation& i) { EXPECT_TRUE(i.version); }},
      {{"write", "--channel", "007", "--power", "LOW"},
       [](const cli::Invocation& i) {
         // Leading zeros are allowed and do not mean octal: "007" is 7. Power names are taken in
         // either case. Settings not named stay nullopt, which tells them apart from a chosen
         // value.
         EXPECT_EQ(i.write, (WriteFields{7, 2, std::nullopt, std::nullopt}));
       }},
      {{"--line", "38400e", "--line", "1200", "read"},
       [](const cli::Invocation& i) {
         // The last --line wins as a whole: 38400e is dropped with its parity, and 1200 without a
         // letter means 'N', not the earlier 'E'.
         EXPECT_EQ(i.line, (LineSpec{1200, 'N'}));
       }},
      {{"--port", "--json", "read"},
       [](const cli::Invocation& i) {
         EXPECT_EQ(i.ports, Args{"--json"}) << "an option's value is taken as it stands";
         // The --json here was used up as the port's name, so it no longer counts as the option.
         EXPECT_FALSE(i.json);
       }},
      {{"--timeout", "0", "--json", "--json", "read"},
       [](const cli::Invocation& i) {
         // Zero is the lowest timeout allowed, not a sign for the default. Giving --json twice is
         // the same as giving it once.
         EXPECT_EQ(i.timeoutMs, 0);
         EXPECT_TRUE(i.json);
       }},
  };
  for (const Case& c : cases) {
    const auto parsed = parseArguments(c.args);
    // front() needs at least one argument, which each row of this table has. ASSERT guards the
    // dereference below.
    ASSERT_TRUE(parsed.invocation.has_value()) << c.args.front() << ": " << parsed.error;
    c.check(*parsed.invocation);
  }
}

TEST(CliArguments, RefusedCommandLinesSayWhy) {
  struct Case {
    Args args;
    // The whole message, or nullptr where a row only asks that the line is refused with some
    // message.
    const char* error;
  };
  // Numbers must be plain digits within range: "+5", "1e3", an empty text and 9999999999 are all
  // refused with the same wording as a value just out of range. Commands and trim directions are
  // matched by case, so READ and UP fail, although LOW passes as a power. An option that is known
  // but belongs to another command gets a message naming its owner, as --seconds does with read.
  const Case cases[] = {
      {{}, "no command given"},
      {{"scan"}, "unknown command scan"},
      {{"--speed", "9600", "read"}, "unknown option --speed"},
      {{"read", "--port"}, "option --port needs a value"},
      {{"--foo"}, "unknown option --foo"},
      {{"--foo", "read"}, "unknown option --foo"},
      {{"read", "--foo"}, "unknown option --foo"},
      {{"-x", "read"}, "unknown option -x"},
      {{"--verbose", "read"}, "unknown option --verbose"},
      {{"--json=1", "read"}, "unknown option --json=1"},
      {{"write", "--channel"}, "option --channel needs a value"},
      {{"test", "tx", "--trim"}, "option --trim needs a value"},
      {{"broadcast", "channel", "3", "--seconds"}, "option --seconds needs a value"},
      {{"--port", "COM1", "--port", "COM1", "read"}, "--port COM1 is given twice"},
      {{"--line", "9601", "read"},
       "--line 9601: expected SPEED[N|O|E] with a speed of 1200, "
       "2400, 4800, 9600, 19200 or 38400"},
      {{"--line", "9600X", "read"}, nullptr},
      {{"--timeout", "-1", "read"}, "--timeout -1: expected milliseconds from 0 to 60000"},
      {{"--json", "oas", "on"}, "--json applies to read, detect, write, ports and provision only"},
      {{"--json", "broadcast", "power", "low"},
       "--json applies to read, detect, write, ports and provision only"},
      {{"write"}, nullptr},
      {{"write", "--channel", "17"}, "--channel 17: expected 1 to 16"},
      {{"write", "--power", "max"}, "--power max: expected high, middle or low"},
      {{"write", "--air-rate", "9600"},
       "--air-rate 9600: expected 2400, 4800, 10K, 20K, 50K or 100K"},
      {{"write", "--serial", "57600N"}, "--serial 57600N: expected SPEED[N|O|E]"},
      {{"read", "--channel", "3"}, nullptr},
      {{"oas"}, "oas needs on or off"},
      {{"oas", "maybe"}, "oas needs on or off"},
      {{"broadcast", "channel", "0"}, "broadcast channel 0: expected 1 to 16"},
      {{"broadcast", "power"}, nullptr},
      {{"broadcast", "channel", "3", "--seconds", "0"}, "--seconds 0: expected 1 to 3600"},
      {{"read", "--seconds", "3"}, "--seconds belongs to broadcast"},
      {{"test", "rx", "--trim", "up"}, "--trim belongs to test tx"},
      {{"test", "tx", "--trim", "left"}, "--trim left: expected up or down"},
      {{"test"}, "test needs tx, rx or exit"},
      {{"detect", "now"}, "detect takes no argument: now"},
      {{"--port", "COM1", "ports"}, "ports takes no --port, --line or --trace"},
      {{"--timeout", "60001", "read"}, "--timeout 60001: expected milliseconds from 0 to 60000"},
      {{"--timeout", "1e3", "read"}, "--timeout 1e3: expected milliseconds from 0 to 60000"},
      {{"write", "--channel", "+5"}, "--channel +5: expected 1 to 16"},
      {{"write", "--channel", ""}, "--channel : expected 1 to 16"},
      {{"broadcast", "channel", "3", "--seconds", "9999999999"},
       "--seconds 9999999999: expected 1 to 3600"},
      {{"--line", "", "read"},
       "--line : expected SPEED[N|O|E] with a speed of 1200, 2400, 4800, 9600, 19200 or 38400"},
      {{"--line", "9600n ", "read"}, nullptr},
      {{"--port", "", "read"}, "--port needs a device"},
      {{"READ"}, "unknown command READ"},
      {{"-x", "read"}, "unknown option -x"},
      {{"read", "--"}, "unknown option --"},
      {{"broadcast", "channel", "16", "17"}, "broadcast needs channel N or power high|middle|low"},
      {{"test", "tx", "--trim", "UP"}, "--trim UP: expected up or down"},
      {{"write", "--no-verify"},
       "write needs at least one of --channel, --power, --air-rate, --serial, --from"},
      {{"read", "--no-verify"},
       "--channel, --power, --air-rate, --serial, --from and --no-verify belong to write"},
      {{"provision"}, "provision needs --from FILE"},
      {{"provision", "--from", "u.json", "--channel", "3"},
       "provision takes its settings from --from FILE only, not from --channel, --power, "
       "--air-rate or --serial"},
      {{"provision", "--from", "u.json", "--count", "0"}, "--count 0: expected 1 to 1000000"},
      {{"provision", "--from", "u.json", "now"}, "provision takes no argument: now"},
      {{"write", "--channel", "3", "--log", "x.csv"}, "--log and --count belong to provision"},
      {{"read", "--count", "2"}, "--log and --count belong to provision"},
  };
  for (const Case& c : cases) {
    const auto parsed = parseArguments(c.args);
    // The first row has no arguments, so front() cannot be used to name the row as in the test
    // above; PrintToString also prints an empty list.
    EXPECT_FALSE(parsed.invocation.has_value()) << ::testing::PrintToString(c.args);
    EXPECT_FALSE(parsed.error.empty());
    if (c.error) {
      EXPECT_EQ(parsed.error, c.error);
    }
  }
  Args many;
  // Thirteen ports, one above the limit. The names all differ, so the refusal of a repeated port
  // cannot come first.
  for (int i = 1; i <= 13; ++i)
    many.insert(many.end(), {"--port", "/dev/ttyUSB" + std::to_string(i)});
  many.push_back("read");
  EXPECT_EQ(parseArguments(many).error, "at most 12 ports at once");
}

TEST(CliArguments, LineTexts) {
  // Without a letter the parity is 'N'.
  EXPECT_EQ(production::parseLine("9600"), (LineSpec{9600, 'N'}));
  EXPECT_EQ(production::parseLine("1200e"), (LineSpec{1200, 'E'}));
  EXPECT_EQ(production::parseLine("38400O"), (LineSpec{38400, 'O'}));
  // The whole text must fit: "96000" is a good speed with a digit too many, "9600NN" has a second
  // letter, "4800 O" a blank inside and "N" no speed at all.
  for (const char* bad : {"", "N", "96000", "9600NN", "4800 O", "0"}) {
    EXPECT_FALSE(production::parseLine(bad).has_value()) << bad;
  }
}

// The names as on Linux; the bare names of Windows are in the next test.
TEST(CliArguments, ComNamesResolveThroughTheWindowsNumbering) {
  const std::map<int, std::string> coms = {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyS0"}};
  struct Case {
    const char* name;
    const char* device;
    // Only the start of the message is compared, up to the length of this text.
    const char* errorStart;
  };
  // COM with a number after it, in either case, is looked up in the map. COMX and COM13x are no
  // such numbers and get /dev/ in front like any bare name. A name with a slash or backslash is a
  // path and stays as it is.
  const Case cases[] = {
      {"COM1", "/dev/ttyUSB0", ""},
      {"com2", "/dev/ttyS0", ""},
      {"/dev/pts/4", "/dev/pts/4", ""},
      {"\\\\.\\COM12", "\\\\.\\COM12", ""},
      {"COM3", "", "COM3 stands for no device: this machine has 2 serial device(s)"},
      {"COMX", "/dev/COMX", ""},
      {"COM13x", "/dev/COM13x", ""},
      {"ttyUSB0", "/dev/ttyUSB0", ""},
      {"csvp/line", "csvp/line", ""},
      {"./ttyUSB0", "./ttyUSB0", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(cli::resolvePortName(c.name, coms, &error, HostSystem::Posix), c.device) << c.name;
    EXPECT_EQ(error.substr(0, std::string(c.errorStart).size()), c.errorStart) << c.name;
  }
  std::string error;
  // With no devices at all the result is empty and the message differs from that for a number
  // missing from the map.
  EXPECT_EQ(cli::resolvePortName("COM1", {}, &error, HostSystem::Posix), "");
  EXPECT_NE(error.find("no serial device found"), std::string::npos);
  EXPECT_NE(error.find("dravlin-cli ports"), std::string::npos);

  // Windows' own numbers, with gaps and beyond the window's twelve.
  const std::map<int, std::string> windowsComs = {
      {3, "\\\\.\\COM3"}, {5, "\\\\.\\COM5"}, {200, "\\\\.\\COM200"}};
  // The map is searched by number, not by position: com200 is found as key 200 although only three
  // devices exist.
  EXPECT_EQ(cli::resolvePortName("com200", windowsComs, &error, HostSystem::Posix),
            "\\\\.\\COM200");
  EXPECT_EQ(cli::resolvePortName("COM256", windowsComs, &error, HostSystem::Posix), "");
  // Numbers with gaps are listed one by one, so the user sees which ones can be used.
  EXPECT_EQ(error,
            "COM256 stands for no device: this machine has 3 serial device(s), COM3, COM5, "
            "COM200; run `dravlin-cli ports` to list them");
  // 256 is the highest number taken as a COM port. COM256 is looked up and fails, while COM257
  // counts as a bare name and gets /dev/ in front.
  EXPECT_EQ(cli::resolvePortName("COM257", windowsComs, &error, HostSystem::Posix), "/dev/COM257");
  EXPECT_EQ(cli::resolvePortName("COM2", coms, &error, HostSystem::Posix), "/dev/ttyS0");
  EXPECT_EQ(cli::resolvePortName("COM4", coms, &error, HostSystem::Posix), "");
  // Numbers that follow on from each other are shortened to the first and the last, COM1 to COM2.
  EXPECT_EQ(error,
            "COM4 stands for no device: this machine has 2 serial device(s), COM1 to COM2; run "
            "`dravlin-cli ports` to list them");
  EXPECT_NE(error.find("dravlin-cli ports"), std::string::npos);
}

TEST(CliArguments, ABareNameIsTheSystemsDeviceOfThatName) {
  const struct {
    const char* name;
    HostSystem system;
    const char* device;
  } cases[] = {
      {"ttyUSB0", HostSystem::Posix, "/dev/ttyUSB0"},
      {"CNCA0", HostSystem::Windows, "\\\\.\\CNCA0"},
      {"foo", HostSystem::Windows, "\\\\.\\foo"},
      {"COMX", HostSystem::Windows, "\\\\.\\COMX"},
      {"sub\\line", HostSystem::Windows, "sub\\line"},
      {"C:/work/line", HostSystem::Windows, "C:/work/line"},
      {"./ttyUSB0", HostSystem::Posix, "./ttyUSB0"},
  };
  for (const auto& c : cases) {
    std::string error;
    // The map is empty here: a bare name or a path needs no numbering and must leave no error.
    EXPECT_EQ(cli::resolvePortName(c.name, {}, &error, c.system), c.device) << c.name;
    EXPECT_EQ(error, "") << c.name;
  }
  std::string error;
  // A COM number is still looked up on Windows, so this call needs the map entry that the rows
  // above do without.
  EXPECT_EQ(cli::resolvePortName("COM3", {{3, "\\\\.\\COM3"}}, &error, HostSystem::Windows),
            "\\\\.\\COM3");
}

// Each system's help names its own devices and its own ways to stop a run.
TEST(CliUsage, SpeaksTheSystemsConventions) {
  const struct {
    HostSystem system;
    // The absent phrases keep one system's terms out of the other's help: no "SIG" or "tty" on
    // Windows, no "Ctrl-Break" or "/?" elsewhere.
    std::vector<std::string> present, absent;
  } cases[] = {
      {HostSystem::Posix,
       {"/dev/ttyUSB0", "SIGHUP", "  --help  "},
       {"Ctrl-Break", "/?", "\\\\.\\"}},
      {HostSystem::Windows,
       {"COM3", "\\\\.\\CNCA0", "Ctrl-Break", "--help, /?"},
       {"/dev", "SIG", "tty"}},
  };
  for (const auto& c : cases) {
    const std::string text = cli::usageText(c.system);
    SCOPED_TRACE(text);
    for (const std::string& part : c.present) EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const std::string& part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find('{'), std::string::npos) << "a part left unfilled";
  }
}

TEST(CliWriteFile, AReadObjectClonesItsSettings) {
  WriteFields fields;
  std::string error;
  // The object has the form that `read --json` prints. Its port, frequency and status are no
  // settings; they are accepted and passed over, so a modem's output can be used unchanged to set
  // up another.
  ASSERT_TRUE(cli::parseWriteFile(
      R"({"port": "/dev/ttyUSB0", "channel": 7, "frequency": "488.63MHz", "power": "middle",
          "air_rate": "20K", "serial_speed": 19200, "parity": "O", "status": 0})",
      &fields, &error))
      << error;
  // serial_speed and parity are two keys in the file but one line setting in the fields.
  EXPECT_EQ(fields, (WriteFields{7, 1, std::string("20K"), LineSpec{19200, 'O'}}));

  // The same fields object is used again and still holds channel 7, 20K and 19200 odd from the
  // first file. The call must clear them: a null key and a missing one both end as nullopt.
  ASSERT_TRUE(cli::parseWriteFile(R"({"channel": null, "power": "low", "serial_speed": null,
                                      "parity": null})",
                                  &fields, &error));
  EXPECT_EQ(fields, (WriteFields{std::nullopt, 2, std::nullopt, std::nullopt}));
}

TEST(CliWriteFile, RefusedFilesNameTheKeyAndValue) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The file is stricter than the command line: names must match by case, so "HIGH" and "10k" fail
  // here, and a channel must be a whole JSON number, not 7.5 or "7". The message shows the value
  // as JSON writes it, quoted only if it is a string. Speed and parity must come together, and a
  // null partner counts as missing. A file with no setting left is refused too.
  const Case cases[] = {
      {"", nullptr},
      {"[1, 2]", "expected one JSON object, as `read --json` prints"},
      {R"({"channel": 7} {"channel": 8})", nullptr},
      {R"({"chanel": 7})",
       "unknown key \"chanel\" (value 7); expected channel, power, air_rate, "
       "serial_speed, parity"},
      {R"({"channel": 17})", "key \"channel\": value 17 is not a channel from 1 to 16"},
      {R"({"channel": 7.5})", "key \"channel\": value 7.5 is not a channel from 1 to 16"},
      {R"({"channel": "7"})", "key \"channel\": value \"7\" is not a channel from 1 to 16"},
      {R"({"power": "HIGH"})",
       "key \"power\": value \"HIGH\" is not \"high\", \"middle\" or \"low\""},
      {R"({"air_rate": "10k"})",
       "key \"air_rate\": value \"10k\" is not \"2400\", \"4800\", \"10K\", \"20K\", \"50K\" or "
       "\"100K\""},
      {R"({"serial_speed": 57600, "parity": "N"})",
       "key \"serial_speed\": value 57600 is not 1200, 2400, 4800, 9600, 19200 or 38400"},
      {R"({"serial_speed": 9600, "parity": "X"})",
       "key \"parity\": value \"X\" is not \"N\", \"O\" or \"E\""},
      {R"({"serial_speed": 9600})", "key \"serial_speed\" needs \"parity\" beside it"},
      {R"({"parity": "E", "serial_speed": null})",
       "key \"parity\" needs \"serial_speed\" beside it"},
      {R"({"port": "/dev/ttyUSB0", "channel": null})",
       "the file sets nothing: every setting is null or missing"},
  };
  for (const Case& c : cases) {
    // New for each row, so an error left by one row cannot pass for the next one's.
    WriteFields fields;
    std::string error;
    EXPECT_FALSE(cli::parseWriteFile(c.text, &fields, &error)) << c.text;
    EXPECT_FALSE(error.empty()) << c.text;
    if (c.error) {
      EXPECT_EQ(error, c.error) << c.text;
    }
  }
}

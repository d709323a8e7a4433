// The settings-file reader on arbitrary bytes: it never crashes; a refused text names a key
// only where its fault concerns one; an accepted text written back reads as the same settings;
// and settings built from the input survive a write and a read unchanged, whatever
// frequency text is written beside them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/SettingsFile.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_settings_file: %s\n", what);
  std::abort();
}

// Each of the first four bytes picks one setting or leaves it out.
settings::Settings settingsFrom(const uint8_t* data, size_t size) {
  const auto byte = [&](size_t i) { return i < size ? data[i] : 0; };
  static const char* const kRates[] = {"2400", "4800", "10K", "20K", "50K", "100K"};
  static const int kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400};
  static const char kParities[] = {'N', 'O', 'E'};
  settings::Settings s;
  if (byte(0) % 17) s.channel = byte(0) % 17;
  if (byte(1) % 4) s.powerItem = byte(1) % 4 - 1;
  if (byte(2) % 7) s.airRate = kRates[byte(2) % 7 - 1];
  if (byte(3) % 19) {
    const int pick = byte(3) % 19 - 1;
    s.serial = settings::SerialSettings{kSpeeds[pick % 6], kParities[pick / 6]};
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const settings::ReadResult read = settings::readSettings(text);
  if (read.settings) {
    check(!read.settings->empty(), "an accepted file that sets nothing");
    const std::string again = settings::writeSettings(*read.settings, std::nullopt);
    const settings::ReadResult back = settings::readSettings(QByteArray::fromStdString(again));
    check(back.settings.has_value(), "a written file is refused");
    check(*back.settings == *read.settings, "read(write(read(x))) differs from read(x)");
  } else {
    using settings::FaultKind;
    const FaultKind kind = read.fault.kind;
    const bool namesKey = kind == FaultKind::UnknownKey || kind == FaultKind::BadValue ||
                          kind == FaultKind::HalfSerialPair;
    check(namesKey || read.fault.key.empty(), "a key named for a fault that concerns none");
    check(kind != FaultKind::BadValue || !read.fault.value.empty(), "a bad value not shown");
  }

  const settings::Settings value = settingsFrom(data, size);
  if (value.empty()) return 0;
  const std::string frequency(reinterpret_cast<const char*>(data) + (size < 4 ? size : 4),
                              size < 4 ? 0 : size - 4);
  const std::string written = settings::writeSettings(value, frequency);
  const settings::ReadResult back = settings::readSettings(QByteArray::fromStdString(written));
  check(back.settings.has_value(), "written settings are refused");
  check(*back.settings == value, "read(write(v)) differs from v");
  return 0;
}

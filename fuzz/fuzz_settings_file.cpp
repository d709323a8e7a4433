// The settings-file reader on arbitrary bytes: it never crashes; a refused text names a key
// only where its fault concerns one, and quotes nothing that could drive a terminal; an
// accepted text holds, under each key, a value of the protocol's tables (checked here from
// the JSON itself, not through the writer) and no status but 0; an accepted text written
// back reads as the same settings; and settings built from the input survive a write and a
// read unchanged, whatever frequency text is written beside them.

#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzValueSets.h"
#include "protocol/ChannelTable.h"
#include "protocol/ValueTables.h"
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
  using namespace fuzzValues;
  // Each pick is 0 for "left out" or 1 + the value's place in its set.
  const auto pick = [&](size_t i, size_t count) { return static_cast<int>(byte(i) % (count + 1)); };
  settings::Settings s;
  if (const int channel = pick(0, kChannelCount)) s.channel = channel;
  if (const int power = pick(1, kPowerCodes.size())) s.powerItem = power - 1;
  if (const int rate = pick(2, kAirRates.size())) s.airRate = kAirRates[rate - 1];
  if (const int line = pick(3, kSerialSpeeds.size() * kParities.size())) {
    s.serial = settings::SerialSettings{kSerialSpeeds[(line - 1) % kSerialSpeeds.size()],
                                        kParities[(line - 1) / kSerialSpeeds.size()]};
  }
  return s;
}

// No C0 control, DEL, nor C1 control (UTF-8 C2 80 .. C2 9F).
bool safeToShow(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return false;
  }
  return true;
}

// The accepted settings against the file's own object and the protocol's value tables.
void checkAccepted(const QByteArray& text, const settings::Settings& got) {
  const QJsonObject object = QJsonDocument::fromJson(text).object();
  check(!object.contains("status") || object.value("status").toDouble(-1) == 0,
        "a failed read accepted");
  if (got.channel) {
    check(*got.channel >= 1 && *got.channel <= protocol::kChannelCount, "channel outside 1..16");
    check(object.value("channel").toDouble() == *got.channel, "channel not the file's");
  }
  if (got.powerItem) {
    check(*got.powerItem >= 0 && *got.powerItem < protocol::kPowerCount, "power item outside");
    check(object.value("power").toString() == QLatin1String(protocol::kPowers[*got.powerItem].name),
          "power not the file's");
  }
  if (got.airRate) {
    bool listed = false;
    for (const auto& rate : protocol::kAirRates) listed = listed || *got.airRate == rate.text;
    check(listed, "air rate outside the table");
    check(object.value("air_rate").toString().toStdString() == *got.airRate,
          "air rate not the file's");
  }
  if (got.serial) {
    bool speedListed = false, parityListed = false;
    for (const auto& speed : protocol::kSerialSpeeds)
      speedListed = speedListed || got.serial->speed == speed.baud;
    for (const auto& parity : protocol::kParities)
      parityListed = parityListed || got.serial->parity == parity.letter;
    check(speedListed && parityListed, "serial setting outside the tables");
    check(object.value("serial_speed").toDouble() == got.serial->speed &&
              object.value("parity").toString() == QString(QChar(got.serial->parity)),
          "serial setting not the file's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const settings::ReadResult read = settings::readSettings(text);
  if (read.settings) {
    check(!read.settings->empty(), "an accepted file that sets nothing");
    checkAccepted(text, *read.settings);
    const std::string again = settings::writeSettings(*read.settings, std::nullopt);
    const settings::ReadResult back = settings::readSettings(QByteArray::fromStdString(again));
    check(back.settings.has_value(), "a written file is refused");
    check(*back.settings == *read.settings, "read(write(read(x))) differs from read(x)");
  } else {
    using settings::FaultKind;
    const FaultKind kind = read.fault.kind;
    const bool namesKey = kind == FaultKind::UnknownKey || kind == FaultKind::BadValue ||
                          kind == FaultKind::HalfSerialPair || kind == FaultKind::RepeatedKey ||
                          kind == FaultKind::FailedRead;
    check(namesKey || read.fault.key.empty(), "a key named for a fault that concerns none");
    check(kind != FaultKind::BadValue || !read.fault.value.empty(), "a bad value not shown");
    check(safeToShow(read.fault.key) && safeToShow(read.fault.value),
          "a control character in a quoted key or value");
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

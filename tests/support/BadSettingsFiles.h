/*
 * Supplies a table of faulty settings files, each with the fault, key and value expected from the
 * reader, and the means to put one on disk. A test takes the cases from badSettingsFiles, has
 * makeBadSettingsFile create each in a temporary directory, and gives the returned path to the
 * program under test. The table and the maker depend on each other through the shape, which
 * decides what is created at the path.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "settings/SettingsFile.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>

// FIFOs: a file system entry that is no regular file and blocks a reader. Windows has none.
inline constexpr bool kFileSystemHasFifos = true;
// The C call needs the path as bytes in the file system's encoding, which encodeName provides.
inline void makeFifo(const QString& path) {
  mkfifo(QFile::encodeName(path).constData(), 0600);
}
#else
inline constexpr bool kFileSystemHasFifos = false;
// Keeps makeBadSettingsFile compiling here; the table leaves the FIFO case out on such systems.
inline void makeFifo(const QString&) {}
#endif

// Settings files that both programs refuse, with what the shared reader reports for each.
// Every case is made on disk, since some faults live in the file system (a directory, a FIFO)
// and the reader must refuse them without reading, or waiting, any further. Root is never
// refused by permissions, so no case relies on them.
struct BadSettingsFile {
  // Only Text uses the text field; the other shapes leave it empty.
  enum class Shape { Text, Missing, Directory, Fifo };

  // Also becomes the file's name, so it must be unique in the table and valid in a path.
  const char* name;
  Shape shape;
  QByteArray text;
  settings::FaultKind kind;
  // Empty when the fault belongs to no single key.
  const char* key;
  const char* value;
};

inline std::vector<BadSettingsFile> badSettingsFiles() {
  using K = settings::FaultKind;
  using S = BadSettingsFile::Shape;
  // The filler alone has the size of the limit, so the text around it takes the file over. The
  // JSON is well formed, which leaves size as the fault.
  const QByteArray oversized =
      R"({"channel": 7, "port": ")" + QByteArray(settings::kMaxFileBytes, 'x') + R"("})";
  std::vector<BadSettingsFile> files = {
      {"missing", S::Missing, {}, K::Missing, "", ""},
      {"directory", S::Directory, {}, K::NotRegularFile, "", ""},
      {"empty", S::Text, "", K::NotJson, "", ""},
      {"not_json", S::Text, "channel=7\n", K::NotJson, "", ""},
      {"two_objects", S::Text, R"({"channel": 7} {"channel": 8})", K::NotJson, "", ""},
      {"array", S::Text, "[1, 2]", K::NotAnObject, "", ""},
      {"number", S::Text, "7", K::NotJson, "", ""},
      {"unknown_key", S::Text, R"({"chanel": 7})", K::UnknownKey, "chanel", "7"},
      {"channel_out_of_range", S::Text, R"({"channel": 17})", K::BadValue, "channel", "17"},
      {"channel_zero", S::Text, R"({"channel": 0})", K::BadValue, "channel", "0"},
      {"channel_fraction", S::Text, R"({"channel": 7.5})", K::BadValue, "channel", "7.5"},
      {"channel_as_text", S::Text, R"({"channel": "7"})", K::BadValue, "channel", "\"7\""},
      {"power_upper_case", S::Text, R"({"power": "HIGH"})", K::BadValue, "power", "\"HIGH\""},
      {"power_as_number", S::Text, R"({"power": 8})", K::BadValue, "power", "8"},
      {"air_rate_lower_case", S::Text, R"({"air_rate": "10k"})", K::BadValue, "air_rate",
       "\"10k\""},
      {"speed_out_of_range", S::Text, R"({"serial_speed": 57600, "parity": "N"})", K::BadValue,
       "serial_speed", "57600"},
      {"speed_below_the_list", S::Text, R"({"serial_speed": 600, "parity": "N"})", K::BadValue,
       "serial_speed", "600"},
      {"parity_lower_case", S::Text, R"({"serial_speed": 9600, "parity": "e"})", K::BadValue,
       "parity", "\"e\""},
      {"parity_unknown", S::Text, R"({"serial_speed": 9600, "parity": "X"})", K::BadValue, "parity",
       "\"X\""},
      {"speed_without_parity", S::Text, R"({"serial_speed": 9600})", K::HalfSerialPair,
       "serial_speed", ""},
      {"parity_without_speed", S::Text, R"({"parity": "E", "serial_speed": null})",
       K::HalfSerialPair, "parity", ""},
      {"failed_read", S::Text,
       R"({"port": "/dev/ttyUSB0", "channel": 7, "frequency": "488.63MHz", "power": "high", )"
       R"("air_rate": "20K", "serial_speed": null, "parity": null, "status": 6, "error": "x"})",
       K::FailedRead, "status", "6"},
      {"status_not_a_number", S::Text, R"({"channel": 7, "status": "0"})", K::FailedRead, "status",
       "\"0\""},
      {"repeated_key", S::Text, R"({"channel": 7, "power": "low", "channel": 9})", K::RepeatedKey,
       "channel", "9"},
      {"repeated_key_escaped", S::Text, R"({"channel": 7, "ch\u0061nnel": 7})", K::RepeatedKey,
       "channel", "7"},
      {"control_characters_in_a_key", S::Text, "{\"\\u001b[2Jx\": 1}", K::UnknownKey, "\\u001b[2Jx",
       "1"},
      {"control_characters_in_a_value", S::Text, "{\"power\": \"\\u009b31m\\nhigh\"}", K::BadValue,
       "power", "\"\\u009b31m\\u000ahigh\""},
      {"sets_nothing", S::Text, R"({"port": "/dev/ttyUSB0", "channel": null})", K::NothingSet, "",
       ""},
      {"invalid_utf8", S::Text, "{\"air_rate\": \"10\xff\"}", K::NotJson, "", ""},
      {"nul_byte", S::Text, QByteArray("{\"air_rate\": \"10K\0\"}", 20), K::NulByte, "", ""},
      {"over_64_kib", S::Text, oversized, K::TooLarge, "", ""},
  };
  // Without FIFOs nothing would be created at the path, and the reader would meet a missing file
  // instead.
  if (kFileSystemHasFifos) files.push_back({"fifo", S::Fifo, {}, K::NotRegularFile, "", ""});
  return files;
}

// Puts the case on disk in dir and returns its path.
inline QString makeBadSettingsFile(const QTemporaryDir& dir, const BadSettingsFile& file) {
  const QString path = dir.filePath(QString::fromLatin1(file.name) + ".json");
  switch (file.shape) {
    case BadSettingsFile::Shape::Missing:
      break;
    case BadSettingsFile::Shape::Directory:
      QDir().mkpath(path);
      break;
    case BadSettingsFile::Shape::Fifo:
      makeFifo(path);
      break;
    case BadSettingsFile::Shape::Text: {
      QFile out(path);
      // Opened without the Text flag, so line ends and odd bytes reach the disk unchanged. The
      // file is closed when this block ends, before the path is returned.
      if (out.open(QIODevice::WriteOnly)) out.write(file.text);
      break;
    }
  }
  return path;
}

/*
 * Builds the station's command line in two steps: stationArguments() turns the choices into
 * separate words, and commandText() quotes each word for one shell and joins them with spaces.
 * Quoting happens only in the second step, so the argument list itself holds plain values.
 * defaultLogName() stands apart and leaves the check for existing files to its caller.
 */
#include "station/StationCommand.h"

#include <QRegularExpression>

#include "line/ModemValues.h"

namespace station {

namespace {

QString posixQuoted(const QString& word) {
  // An empty word does not match either, so it becomes '' and still counts as an argument.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+,@%-]+$"));
  if (plain.match(word).hasMatch()) return word;
  QString quoted = word;
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting opened again: it's becomes 'it'\''s'.
  quoted.replace('\'', QStringLiteral("'\\''"));
  return '\'' + quoted + '\'';
}

// The C runtime's rules: backslashes are literal unless they come before a double quote.
QString windowsQuoted(const QString& word) {
  if (!word.isEmpty() && !word.contains(QRegularExpression(QStringLiteral("[\\s\"]")))) return word;
  QString quoted = QStringLiteral("\"");
  int backslashes = 0;
  for (const QChar c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote: none become one, one
    // becomes three.
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted += QString(backslashes, '\\') + c;
    backslashes = 0;
  }
  return quoted + QString(backslashes * 2, '\\') + '"';
}

}  // namespace

QStringList stationArguments(const StationOptions& choices, const QStringList& portMappings) {
  QStringList arguments{QStringLiteral("--station")};
  if (!choices.settingsFile.isEmpty()) arguments << "--from" << choices.settingsFile;
  if (!choices.logPath.isEmpty()) arguments << "--log" << choices.logPath;
  for (const QString& port : choices.ports) {
    const auto mapping =
        std::find_if(portMappings.begin(), portMappings.end(), [&port](const QString& m) {
          // Only the part before the first = is compared, so port com3 finds COM3=/dev/ttyUSB0,
          // and the whole mapping is passed on.
          return m.section('=', 0, 0).compare(port, Qt::CaseInsensitive) == 0;
        });
    arguments << "--port" << (mapping != portMappings.end() ? *mapping : port);
  }
  if (choices.line)
    arguments << "--line" << QString::fromStdString(production::lineText(*choices.line));
  // An option left at its default is not written, so the command stays short.
  if (choices.timeoutMs != StationOptions{}.timeoutMs)
    arguments << "--timeout" << QString::number(choices.timeoutMs);
  if (choices.count > 0) arguments << "--count" << QString::number(choices.count);
  if (!choices.verify) arguments << "--no-verify";
  return arguments;
}

QString commandText(const QString& program, const QStringList& arguments, QuoteStyle style) {
  QStringList words;
  for (const QString& word : QStringList{program} + arguments)
    words << (style == QuoteStyle::Posix ? posixQuoted(word) : windowsQuoted(word));
  return words.join(' ');
}

QString defaultLogName(const QDate& date, const std::function<bool(const QString&)>& taken) {
  const QString stem = QStringLiteral("dravlin-") + date.toString(QStringLiteral("yyyy-MM-dd"));
  QString name = stem + QStringLiteral(".csv");
  // taken gets the bare file name, without a folder, and is asked about one candidate after
  // another until it says no.
  for (int n = 2; taken(name); ++n) name = stem + '-' + QString::number(n) + QStringLiteral(".csv");
  return name;
}

}  // namespace station

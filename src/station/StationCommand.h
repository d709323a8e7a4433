#pragma once

// The station's choices as a command line, for a shortcut that starts the same station, and
// the default log. Pure: no widgets, no files.
//   stationArguments()  the arguments of `dravlin --station …` for the choices; a port
//                       the command line mapped (COMn=DEVICE) keeps its mapping
//   commandText()       the program and its arguments as one line for the system's shell:
//                       POSIX quoting (single quotes) or Windows' (double quotes, as the
//                       C runtime splits a command line)
//   defaultLogName()    "dravlin-2027-01-01.csv", or "-2", "-3" … before ".csv" for the
//                       first name not taken yet

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "WindowOptions.h"

namespace station {

enum class QuoteStyle { Posix, Windows };

// The quoting of the system the program runs on (chosen by the build).
QuoteStyle systemQuoteStyle();

QStringList stationArguments(const StationOptions& choices, const QStringList& portMappings);
QString commandText(const QString& program, const QStringList& arguments, QuoteStyle style);
QString defaultLogName(const QDate& date, const std::function<bool(const QString&)>& taken);

}  // namespace station

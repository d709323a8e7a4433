#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QFontMetrics;
class QLabel;
class QPushButton;
class QWidget;

// Building blocks shared by the main window and the port dialog.
namespace controls {

// The windows' face: the system's Chinese face (WindowFaces.h), 12 px.
QFont windowFont(QFont base);

// A label at a fixed position, sized to its text, naming its buddy control.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  QWidget* buddy = nullptr);

// A fixed-choice drop-down list at a fixed geometry.
QComboBox* makeList(QWidget* parent, const char* name, const QRect& geometry,
                    const QStringList& items, const QString& accessibleName);
// The same for a list of a kind of its own; returns it.
QComboBox* setUpList(QComboBox* list, const char* name, const QRect& geometry,
                     const QStringList& items, const QString& accessibleName);

// A button at a fixed geometry whose access key clicks it at once.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry);

// format with %1 replaced by argument, the argument elided in the middle so the whole text
// fits width, as far as the rest of the text leaves room; when it leaves too little, the
// whole text is elided in the middle. Names and paths keep their start and their end.
QString fittedText(const QString& format, const QString& argument, const QFontMetrics& metrics,
                   int width);

}  // namespace controls

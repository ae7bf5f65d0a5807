#pragma once
// The trace colours: the reading red (&H000000FF), the temperature blue (&H00FF0000).

#include <QColor>

inline const QColor readingColour{255, 0, 0};
inline const QColor temperatureColour{0, 0, 255};

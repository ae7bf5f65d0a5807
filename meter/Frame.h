#pragma once
// The meter's frame: "<", four hex digits of the reading word, four of the
// temperature word, ">". Picking a frame out of the received text and decoding it.

#include "meter/Reading.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// A well-formed frame is exactly "<", eight hexadecimal digits (either case)
// and ">"; anything else on the line is noise and never a reading.
inline constexpr qsizetype frameLength = 10;

// The eight digits of the newest well-formed frame in the text taken from the
// port. The port collects frames for a whole interval, so the newest is the
// one that belongs to the time the row is stamped with. Nothing when the text
// holds no well-formed frame.
std::optional<QString> extractFrameBody(QStringView taken);

// A hex field as the meter's words are read: digits up to the first character
// that is not one, as a signed 16-bit number; no digit reads as 0.
std::int16_t hexField(QStringView field);

// Body characters 1-4 are the reading word, 5-8 the temperature word. The
// reading is not stamped yet: the log stamps it when it logs it.
Reading decodeBody(QStringView body);

#pragma once
// A noisy line: a chosen fraction of the frames arrive damaged, the way serial
// lines damage them (a wrong or lost character, a flipped bit, noise bytes, a
// frame cut short). Damage never makes another well-formed frame, so every
// reading a program logs is one the meter sent.

#include "tools/meter/Random.h"

#include <QByteArray>

#include <cstdint>

class Garbler {
public:
    Garbler(double fraction, std::uint64_t seed);

    // What arrives of the frame: the frame itself, or a damaged copy that
    // differs from it.
    QByteArray pass(const QByteArray& frame);

private:
    char noiseByte();
    char flipped(char c);

    double fraction_;
    Random random_;
};

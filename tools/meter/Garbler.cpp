#include "tools/meter/Garbler.h"

Garbler::Garbler(double fraction, std::uint64_t seed) : fraction_(fraction), random_(seed) {}

char Garbler::noiseByte()
{
    // Anything but a hex digit or a frame mark, so the damage is never a frame by itself.
    static constexpr char pool[] = "GHKMNRSTWXZ?*#~ \x7f\x80\x95\xc3\xfe\xff";
    return pool[random_.below(sizeof pool - 1)];
}

char Garbler::flipped(char c)
{
    // Flips that leave a hex digit or a mark would make another well-formed
    // frame: with no parity on the line nothing could tell it from the
    // meter's own, so those are left to the other kinds of damage. Bit 6
    // always gives something else, so a bit is found.
    const auto unusable = [](char f) {
        return f == '<' || f == '>' || (f >= '0' && f <= '9') || (f >= 'A' && f <= 'F') ||
               (f >= 'a' && f <= 'f');
    };
    const int first = random_.below(7);
    for (int i = 0; i < 7; ++i) {
        const char f = static_cast<char>(c ^ (1 << ((first + i) % 7)));
        if (!unusable(f)) return f;
    }
    return static_cast<char>(c ^ 0x40);
}

QByteArray Garbler::pass(const QByteArray& frame)
{
    // Both numbers are drawn for every frame, so the damage pattern depends on
    // the seed and the frame number only.
    const bool damage = random_.uniform() < fraction_;
    const int kind = random_.below(5);
    if (!damage || frame.size() < 3) return frame;
    QByteArray out = frame;
    const qsizetype digit = 1 + random_.below(static_cast<int>(frame.size() - 2));  // inside the marks
    switch (kind) {
        case 0:  // a character replaced
            out[digit] = noiseByte();
            break;
        case 1:  // a character lost, marks included
            out.remove(random_.below(static_cast<int>(frame.size())), 1);
            break;
        case 2:  // one bit flipped
            out[digit] = flipped(out[digit]);
            break;
        case 3: {  // a burst of noise bytes
            QByteArray burst;
            for (int n = 1 + random_.below(3); n > 0; --n) burst += noiseByte();
            out.insert(random_.below(static_cast<int>(frame.size() + 1)), burst);
            break;
        }
        default:  // cut short: the rest of the frame never arrives
            out.truncate(2 + random_.below(static_cast<int>(frame.size() - 2)));
            break;
    }
    return out;
}

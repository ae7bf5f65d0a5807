#include "tools/meter/Garbler.h"

Garbler::Garbler(double fraction, std::uint64_t seed) : fraction_(fraction), random_(seed) {}

char Garbler::noiseByte()
{
    // Anything but a hex digit or a frame mark, so the damage is never a frame by itself.
    static constexpr char pool[] = "GHKMNRSTWXZ?*#~ \x7f\x80\x95\xc3\xfe\xff";
    return pool[random_.below(sizeof pool - 1)];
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
        case 2:  // one bit flipped: often another valid digit, wrong without a trace
            out[digit] = static_cast<char>(out[digit] ^ (1 << random_.below(7)));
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

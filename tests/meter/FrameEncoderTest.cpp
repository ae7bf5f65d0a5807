#include "meter/Frame.h"
#include "meter/FrameEncoder.h"
#include "meter/MeasureMode.h"
#include "support/ReadingPrinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

// The frame the word layout gives, with no checks: what a meter would put on
// the line for these counts. Nothing when a word does not fit 16 bits.
std::optional<QString> layoutFrame(const Reading& r)
{
    const int reading = 16384 * (r.measureMode == phMode) + 2000 + 8192 * r.hundredthsFlag + r.value;
    const int temp = 16384 * r.manualCompFlag + 2048 * r.celsiusFlag + r.tempValue;
    const auto fits = [](int w) { return w >= -32768 && w <= 32767; };
    if (!fits(reading) || !fits(temp)) return std::nullopt;
    return u"<%1%2>"_qs.arg(reading & 0xFFFF, 4, 16, QChar(u'0'))
        .arg(temp & 0xFFFF, 4, 16, QChar(u'0'))
        .toUpper();
}

Reading decodeFrame(const QByteArray& frame)
{
    const auto body = extractFrameBody(QString::fromLatin1(frame));
    return body ? decodeBody(*body) : Reading{-1, 0, 0, 0, 0, 0};
}

struct EncodeCase {
    MeterValues values;
    const char* frame;  // nullptr: the values cannot be sent
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    const auto& v = c.values;
    *os << (v.measureMode == phMode ? "pH " : "mV ") << (v.measureMode == phMode ? v.ph : v.mv)
        << (v.hundredths ? " hundredths, " : " tenths, ") << v.tempC << (v.celsius ? " C " : " F ")
        << (v.manualComp ? "MTC" : "ATC");
}

MeterValues ph(double value, bool hundredths, double tempC, bool celsius = true, bool manual = false)
{
    return {0, value, hundredths, 0, tempC, celsius, manual};
}

MeterValues mv(double value, bool hundredths, double tempC, bool celsius = true, bool manual = false)
{
    return {1, 0, hundredths, value, tempC, celsius, manual};
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, ValuesGiveFrameThatDecodesBack)
{
    const auto& c = GetParam();
    const auto frame = encodeFrame(c.values);
    if (!c.frame) {
        EXPECT_FALSE(frame) << frame->constData();
        return;
    }
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, QByteArray(c.frame));
    const auto reading = readingOf(c.values);
    ASSERT_TRUE(reading);
    EXPECT_EQ(decodeFrame(*frame), *reading);
}

INSTANTIATE_TEST_SUITE_P(
    Options, Encode,
    ::testing::Values(
        // The meter's own examples, from the values they show.
        EncodeCase{ph(7.00, true, 25.0), "<6A8C08FA>"},
        EncodeCase{ph(4.1, false, 25.0, false, true), "<47F940FA>"},
        EncodeCase{mv(-150, false, 25.0), "<073A08FA>"}, EncodeCase{ph(-0.5, false, 25.0), "<47CB08FA>"},
        // 0.00 pH and negative pH in hundredths carry the 0x2000 bit.
        EncodeCase{ph(0.00, true, 25.0), "<67D008FA>"}, EncodeCase{ph(-0.05, true, 25.0), "<67CB08FA>"},
        EncodeCase{ph(-2.00, true, 25.0), "<670808FA>"}, EncodeCase{ph(16.00, true, 25.0), "<6E1008FA>"},
        EncodeCase{ph(-1.9, false, 25.0), "<47BD08FA>"},
        // mV keeps the meter's pH resolution in the word.
        EncodeCase{mv(1999, true, 25.0), "<2F9F08FA>"}, EncodeCase{mv(-1999, true, 25.0), "<200108FA>"},
        EncodeCase{mv(0, false, 25.0), "<07D008FA>"},
        // Rounding to the nearest count.
        EncodeCase{ph(7.004, true, 24.96), "<6A8C08FA>"}, EncodeCase{ph(6.96, false, 25.04), "<481608FA>"},
        EncodeCase{mv(-149.6, false, 25.0), "<073A08FA>"},
        // Temperatures: each unit and compensation; Celsius down to -4.7.
        EncodeCase{ph(7.00, true, -4.7), "<6A8C07D1>"}, EncodeCase{ph(7.00, true, 0.0, false), "<6A8C0000>"},
        EncodeCase{ph(7.00, true, -10.0, false), "<6A8CFF9C>"},
        EncodeCase{ph(7.00, true, 200.0, false, true), "<6A8C47D0>"},
        EncodeCase{ph(7.00, true, 0.1, false, true), "<6A8C4001>"},
        EncodeCase{ph(7.00, true, 100.0, true, true), "<6A8C4BE8>"},
        // What a frame cannot carry back.
        EncodeCase{ph(7.00, true, -5.0), nullptr},              // Celsius below -4.7 reads as deg F
        EncodeCase{ph(7.00, true, 0.0, false, true), nullptr},  // MTC at 0.0 deg F shown reads as ATC
        EncodeCase{ph(7.00, true, 200.1, false), nullptr},      // above 2000 reads as Celsius
        EncodeCase{ph(61.92, true, 25.0), nullptr}, EncodeCase{ph(-20.01, true, 25.0), nullptr},
        EncodeCase{ph(-200.0, false, 25.0), nullptr}, EncodeCase{mv(6193, true, 25.0), nullptr},
        EncodeCase{ph(std::nan(""), true, 25.0), nullptr},
        EncodeCase{ph(7.0, true, std::numeric_limits<double>::infinity()), nullptr},
        EncodeCase{MeterValues{2, 7.0, true, 0, 25.0, true, false}, nullptr}));

TEST(EncodeReading, RefusesFlagsOtherThanZeroOrOne)
{
    for (const Reading& r : {Reading{2, 0, 0, 0, 0, 0}, Reading{0, 0, 2, 0, 0, 0}, Reading{0, 0, 0, 0, -1, 0},
                             Reading{0, 0, 0, 0, 0, 3}})
        EXPECT_FALSE(encodeFrame(r)) << ::testing::PrintToString(r);
    EXPECT_TRUE(encodeFrame(Reading{0, 0, 0, 0, 0, 0}));
}

// Every count of a word's field, under each setting of the two flags that give
// it its meaning: the encoder sends exactly the counts the decoder gives back,
// and sends them as the word layout says.
struct CountSweep {
    const char* field;
    int from, to;
    Reading (*reading)(int count, int flagA, int flagB);
    CountRange (*range)(int flagA, int flagB);
    int sentAtLeast;  // under each setting
};

TEST(EncodeReading, SendsExactlyTheCountsThatDecodeBack)
{
    const CountSweep sweeps[] = {
        // Wide enough for any meter: -20.00..61.91 pH, at least +-1999 mV.
        {"value, by mode and resolution", -45000, 45000,
         [](int v, int mode, int hundredths) {
             return Reading{mode, v, static_cast<std::uint8_t>(hundredths), 250, 0, 1};
         },
         valueRange, 8001},
        {"temperature, by compensation and unit", std::numeric_limits<std::int16_t>::min(),
         std::numeric_limits<std::int16_t>::max(),
         [](int t, int manual, int celsius) {
             return Reading{0, 700, 1, static_cast<std::int16_t>(t), manual, celsius};
         },
         tempRange, 2000},
    };
    for (const CountSweep& sweep : sweeps)
        for (const int a : {0, 1})
            for (const int b : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << sweep.field << " " << a << " " << b);
                int sent = 0;
                for (int n = sweep.from; n <= sweep.to; ++n) {
                    const Reading r = sweep.reading(n, a, b);
                    const auto layout = layoutFrame(r);
                    const bool decodesBack = layout && decodeBody(layout->sliced(1, 8)) == r;
                    const auto frame = encodeFrame(r);
                    ASSERT_EQ(frame.has_value(), decodesBack) << ::testing::PrintToString(r);
                    ASSERT_EQ(sweep.range(a, b).contains(n), decodesBack) << ::testing::PrintToString(r);
                    if (!frame) continue;
                    ++sent;
                    ASSERT_EQ(QString::fromLatin1(*frame), *layout);
                    ASSERT_EQ(decodeFrame(*frame), r);
                }
                EXPECT_GE(sent, sweep.sentAtLeast);
            }
}

// The bench meter's whole display range, in physical units, comes back within
// half a count for every setting.
TEST(EncodeValues, MeterRangesComeBackWithinHalfACount)
{
    for (const bool hundredths : {false, true})
        for (const bool celsius : {false, true})
            for (const bool manual : {false, true}) {
                const double step = hundredths ? 0.01 : 0.1;
                for (int i = -200; i <= 1600; ++i) {
                    const double value = i / 100.0;
                    const double tempC = (manual && !celsius ? 0.1 : 0.0) + (i + 200) / 18.0;  // 0..100 C
                    const auto frame = encodeFrame(ph(value, hundredths, tempC, celsius, manual));
                    ASSERT_TRUE(frame) << value << " pH at " << tempC << " C";
                    const Reading r = decodeFrame(*frame);
                    ASSERT_EQ(r.measureMode, phMode);
                    ASSERT_EQ(r.hundredthsFlag, hundredths ? 1 : 0);
                    ASSERT_LE(std::abs(r.value * step - value), step / 2 + 1e-9) << value;
                    ASSERT_LE(std::abs(r.tempValue / 10.0 - tempC), 0.05 + 1e-9) << tempC;
                    ASSERT_EQ(r.celsiusFlag, celsius ? 1 : 0);
                    ASSERT_EQ(r.manualCompFlag, manual ? 1 : 0);
                }
                for (int millivolts = -1999; millivolts <= 1999; ++millivolts) {
                    const double value = millivolts + 0.3;
                    const auto frame = encodeFrame(mv(value, hundredths, 25.0, celsius, manual));
                    ASSERT_TRUE(frame) << value << " mV";
                    const Reading r = decodeFrame(*frame);
                    ASSERT_EQ(r.measureMode, mvMode);
                    ASSERT_EQ(r.value, millivolts);
                    ASSERT_EQ(r.tempValue, 250);
                }
            }
}

}  // namespace

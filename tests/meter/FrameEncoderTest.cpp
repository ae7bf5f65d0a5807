#include "meter/Frame.h"
#include "meter/FrameEncoder.h"
#include "meter/MeasureMode.h"
#include "support/CaseName.h"
#include "support/ReadingPrinter.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>

namespace {

using enum MeasureMode;
using enum Resolution;
using enum Compensation;
using enum TempUnit;

// The frame the word layout gives, with no checks: what a meter would put on
// the line for these counts. Nothing when a word does not fit 16 bits.
std::optional<QString> layoutFrame(const Reading& r)
{
    const int reading = 16384 * (r.mode == Ph) + 2000 + 8192 * (r.resolution == Hundredths) + r.value;
    const int temp = 16384 * (r.compensation == Manual) + 2048 * (r.unit == Celsius) + r.tempValue;
    const auto fits = [](int w) { return w >= -32768 && w <= 32767; };
    if (!fits(reading) || !fits(temp)) return std::nullopt;
    return u"<%1%2>"_qs.arg(reading & 0xFFFF, 4, 16, QChar(u'0'))
        .arg(temp & 0xFFFF, 4, 16, QChar(u'0'))
        .toUpper();
}

// Nothing when the frame holds no body: then it equals no reading.
std::optional<Reading> decodeFrame(const QByteArray& frame)
{
    const auto body = extractFrameBody(QString::fromLatin1(frame));
    return body ? std::optional(decodeBody(*body)) : std::nullopt;
}

struct EncodeCase {
    MeterValues values;
    const char* frame;  // nullptr: the values cannot be sent
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    const auto& v = c.values;
    *os << (v.mode == Ph ? "pH " : "mV ") << (v.mode == Ph ? v.ph : v.mv)
        << (v.resolution == Hundredths ? " hundredths, " : " tenths, ") << v.tempC
        << (v.unit == Celsius ? " C " : " F ") << (v.compensation == Manual ? "MTC" : "ATC");
}

MeterValues ph(double value, Resolution resolution, double tempC, TempUnit unit = Celsius,
               Compensation compensation = Automatic)
{
    return {Ph, value, resolution, 0, tempC, unit, compensation};
}

MeterValues mv(double value, Resolution resolution, double tempC, TempUnit unit = Celsius,
               Compensation compensation = Automatic)
{
    return {Mv, 0, resolution, value, tempC, unit, compensation};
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
        EncodeCase{ph(7.00, Hundredths, 25.0), "<6A8C08FA>"},
        EncodeCase{ph(4.1, Tenths, 25.0, Fahrenheit, Manual), "<47F940FA>"},
        EncodeCase{mv(-150, Tenths, 25.0), "<073A08FA>"}, EncodeCase{ph(-0.5, Tenths, 25.0), "<47CB08FA>"},
        // 0.00 pH and negative pH in hundredths carry the 0x2000 bit.
        EncodeCase{ph(0.00, Hundredths, 25.0), "<67D008FA>"},
        EncodeCase{ph(-0.05, Hundredths, 25.0), "<67CB08FA>"},
        EncodeCase{ph(-2.00, Hundredths, 25.0), "<670808FA>"},
        EncodeCase{ph(16.00, Hundredths, 25.0), "<6E1008FA>"},
        EncodeCase{ph(-1.9, Tenths, 25.0), "<47BD08FA>"},
        // mV keeps the meter's pH resolution in the word.
        EncodeCase{mv(1999, Hundredths, 25.0), "<2F9F08FA>"},
        EncodeCase{mv(-1999, Hundredths, 25.0), "<200108FA>"}, EncodeCase{mv(0, Tenths, 25.0), "<07D008FA>"},
        // Rounding to the nearest count.
        EncodeCase{ph(7.004, Hundredths, 24.96), "<6A8C08FA>"},
        EncodeCase{ph(6.96, Tenths, 25.04), "<481608FA>"}, EncodeCase{mv(-149.6, Tenths, 25.0), "<073A08FA>"},
        // Temperatures: each unit and compensation; Celsius down to -4.7.
        EncodeCase{ph(7.00, Hundredths, -4.7), "<6A8C07D1>"},
        EncodeCase{ph(7.00, Hundredths, 0.0, Fahrenheit), "<6A8C0000>"},
        EncodeCase{ph(7.00, Hundredths, -10.0, Fahrenheit), "<6A8CFF9C>"},
        EncodeCase{ph(7.00, Hundredths, 200.0, Fahrenheit, Manual), "<6A8C47D0>"},
        EncodeCase{ph(7.00, Hundredths, 0.1, Fahrenheit, Manual), "<6A8C4001>"},
        EncodeCase{ph(7.00, Hundredths, 0.0, Fahrenheit, Manual), "<6A8C4000>"},
        EncodeCase{ph(7.00, Hundredths, 100.0, Celsius, Manual), "<6A8C4BE8>"},
        // What a frame cannot carry back.
        EncodeCase{ph(7.00, Hundredths, -5.0), nullptr},  // Celsius below -4.7 reads as deg F
        EncodeCase{ph(7.00, Hundredths, -0.1, Fahrenheit, Manual),
                   nullptr},  // MTC below 0.0 C shown in F reads as ATC
        EncodeCase{ph(7.00, Hundredths, 200.1, Fahrenheit), nullptr},  // above 2000 reads as Celsius
        EncodeCase{ph(61.92, Hundredths, 25.0), nullptr}, EncodeCase{ph(-20.01, Hundredths, 25.0), nullptr},
        EncodeCase{ph(-200.0, Tenths, 25.0), nullptr}, EncodeCase{mv(6193, Hundredths, 25.0), nullptr},
        EncodeCase{ph(std::nan(""), Hundredths, 25.0), nullptr},
        EncodeCase{ph(7.0, Hundredths, std::numeric_limits<double>::infinity()), nullptr}),
    casename::Printed());

// Every count of a word's field, under each setting of the two settings that
// give it its meaning: the encoder sends exactly the counts the decoder gives
// back, and sends them as the word layout says.
template <typename A, typename B>
struct CountSweep {
    const char* field;
    int from, to;
    std::array<A, 2> as;
    std::array<B, 2> bs;
    Reading (*reading)(int count, A a, B b);
    CountRange (*range)(A a, B b);
    int sentAtLeast;  // under each setting
};

template <typename A, typename B>
void sweepCounts(const CountSweep<A, B>& sweep)
{
    for (const A a : sweep.as)
        for (const B b : sweep.bs) {
            SCOPED_TRACE(::testing::Message() << sweep.field << " " << ::testing::PrintToString(a) << " "
                                              << ::testing::PrintToString(b));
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

TEST(EncodeReading, SendsExactlyTheCountsThatDecodeBack)
{
    // Wide enough for any meter: -20.00..61.91 pH, at least +-1999 mV.
    ASSERT_NO_FATAL_FAILURE(sweepCounts(
        CountSweep<MeasureMode, Resolution>{"value, by mode and resolution",
                                            -45000,
                                            45000,
                                            {Ph, Mv},
                                            {Tenths, Hundredths},
                                            [](int v, MeasureMode mode, Resolution resolution) {
                                                return Reading{mode, v, resolution, 250, Automatic, Celsius};
                                            },
                                            valueRange,
                                            8001}));
    ASSERT_NO_FATAL_FAILURE(sweepCounts(CountSweep<Compensation, TempUnit>{
        "temperature, by compensation and unit",
        std::numeric_limits<std::int16_t>::min(),
        std::numeric_limits<std::int16_t>::max(),
        {Automatic, Manual},
        {Fahrenheit, Celsius},
        [](int t, Compensation compensation, TempUnit unit) {
            return Reading{Ph, 700, Hundredths, static_cast<std::int16_t>(t), compensation, unit};
        },
        tempRange,
        2000}));
}

// The bench meter's whole display range, in physical units, comes back within
// half a count for every setting.
TEST(EncodeValues, MeterRangesComeBackWithinHalfACount)
{
    for (const Resolution resolution : {Tenths, Hundredths})
        for (const TempUnit unit : {Fahrenheit, Celsius})
            for (const Compensation compensation : {Automatic, Manual}) {
                const double step = resolution == Hundredths ? 0.01 : 0.1;
                for (int i = -200; i <= 1600; ++i) {
                    const double value = i / 100.0;
                    const double tempC = (compensation == Manual && unit == Fahrenheit ? 0.1 : 0.0) +
                                         (i + 200) / 18.0;  // 0..100 C
                    const auto frame = encodeFrame(ph(value, resolution, tempC, unit, compensation));
                    ASSERT_TRUE(frame) << value << " pH at " << tempC << " C";
                    const auto r = decodeFrame(*frame);
                    ASSERT_TRUE(r) << frame->constData();
                    ASSERT_EQ(r->mode, Ph);
                    ASSERT_EQ(r->resolution, resolution);
                    ASSERT_LE(std::abs(r->value * step - value), step / 2 + 1e-9) << value;
                    ASSERT_LE(std::abs(r->tempValue / 10.0 - tempC), 0.05 + 1e-9) << tempC;
                    ASSERT_EQ(r->unit, unit);
                    ASSERT_EQ(r->compensation, compensation);
                }
                for (int millivolts = -1999; millivolts <= 1999; ++millivolts) {
                    const double value = millivolts + 0.3;
                    const auto frame = encodeFrame(mv(value, resolution, 25.0, unit, compensation));
                    ASSERT_TRUE(frame) << value << " mV";
                    const auto r = decodeFrame(*frame);
                    ASSERT_TRUE(r) << frame->constData();
                    ASSERT_EQ(r->mode, Mv);
                    ASSERT_EQ(r->value, millivolts);
                    ASSERT_EQ(r->tempValue, 250);
                }
            }
}

}  // namespace

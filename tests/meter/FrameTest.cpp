#include "meter/Frame.h"
#include "support/CaseName.h"
#include "support/ReadingPrinter.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using enum MeasureMode;
using enum Resolution;
using enum Compensation;
using enum TempUnit;

struct DecodeCase {
    const char* body;
    Reading expected;  // mode, value, resolution, tempValue, compensation, unit
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << '"' << c.body << '"';
}

struct ExtractCase;
void PrintTo(const ExtractCase& c, std::ostream* os);

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, BodyGivesReading)
{
    const auto& c = GetParam();
    EXPECT_EQ(decodeBody(QString::fromLatin1(c.body)), c.expected) << c.body;
}

INSTANTIATE_TEST_SUITE_P(
    Words, Decode,
    ::testing::Values(
        // The meter's worked examples.
        DecodeCase{"6A8C08FA", {Ph, 700, Hundredths, 250, Automatic, Celsius}},  // 7.00 pH, 25.0 C, ATC
        DecodeCase{"47F940FA", {Ph, 41, Tenths, 250, Manual, Fahrenheit}},       // 4.1 pH, 77.0 F, MTC
        DecodeCase{"073A08FA", {Mv, -150, Tenths, 250, Automatic, Celsius}},     // -150 mV
        DecodeCase{"47CB08FA", {Ph, -5, Tenths, 250, Automatic, Celsius}},       // -0.5 pH
        // Exactly 16384 is not the pH bit: mV with the hundredths bit.
        DecodeCase{"40000000", {Mv, 6192, Hundredths, 0, Automatic, Fahrenheit}},
        // 0.00 pH and a negative pH in hundredths carry the 0x2000 bit.
        DecodeCase{"67D008FA", {Ph, 0, Hundredths, 250, Automatic, Celsius}},
        DecodeCase{"67CB08FA", {Ph, -5, Hundredths, 250, Automatic, Celsius}},
        DecodeCase{"67D00000", {Ph, 0, Hundredths, 0, Automatic, Fahrenheit}},
        // Temperature remainders 2001..2047 read as -4.7..-0.1 C; exactly 2000 is deg F.
        DecodeCase{"47F907D1", {Ph, 41, Tenths, -47, Automatic, Celsius}},
        DecodeCase{"47F907FF", {Ph, 41, Tenths, -1, Automatic, Celsius}},
        DecodeCase{"47F907D0", {Ph, 41, Tenths, 2000, Automatic, Fahrenheit}},
        // Manual compensation is the 0x4000 bit: exactly 16384 is 0.0 C under
        // MTC, shown in F; just below it the word is automatic, Celsius.
        DecodeCase{"47F94001", {Ph, 41, Tenths, 1, Manual, Fahrenheit}},
        DecodeCase{"47F94000", {Ph, 41, Tenths, 0, Manual, Fahrenheit}},
        DecodeCase{"47F93FFF", {Ph, 41, Tenths, 16383 - 2048, Automatic, Celsius}},
        DecodeCase{"47F94800", {Ph, 41, Tenths, 0, Manual, Celsius}},
        // FFFF reads as -1; 8000 as -32768: both mV.
        DecodeCase{"FFFFFFFF", {Mv, -2001, Tenths, -1, Automatic, Fahrenheit}},
        DecodeCase{"80000000", {Mv, -34768, Tenths, 0, Automatic, Fahrenheit}},
        // Lower case, short bodies, an empty body, non-hex digits ending a field.
        DecodeCase{"6a8c08fa", {Ph, 700, Hundredths, 250, Automatic, Celsius}},
        DecodeCase{"6A8C08", {Ph, 700, Hundredths, 8, Automatic, Fahrenheit}},
        DecodeCase{"6A8C", {Ph, 700, Hundredths, 0, Automatic, Fahrenheit}},
        DecodeCase{"", {Mv, -2000, Tenths, 0, Automatic, Fahrenheit}},
        DecodeCase{"6AxC08FA", {Mv, 0x6A - 2000, Tenths, 250, Automatic, Celsius}},
        DecodeCase{"6A8C08FAjunk", {Ph, 700, Hundredths, 250, Automatic, Celsius}}),
    casename::Printed());

TEST(HexField, SignedSixteenBit)
{
    EXPECT_EQ(hexField(u"7FFF"), 32767);
    EXPECT_EQ(hexField(u"8000"), -32768);
    EXPECT_EQ(hexField(u"FFF"), 4095);
    EXPECT_EQ(hexField(u"12 3"), 0x12) << "a field ends at its first character that is no digit";
    EXPECT_EQ(hexField(u"G123"), 0);
    EXPECT_EQ(hexField(u""), 0);
}

struct ExtractCase {
    const char* taken;
    const char* body;  // nullptr: no frame
};

void PrintTo(const ExtractCase& c, std::ostream* os)
{
    *os << '"' << c.taken << '"';
}

class Extract : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extract, NewestCompleteFrame)
{
    const auto& c = GetParam();
    const auto body = extractFrameBody(QString::fromLatin1(c.taken));
    if (!c.body) {
        EXPECT_FALSE(body) << c.taken;
    } else {
        ASSERT_TRUE(body) << c.taken;
        EXPECT_EQ(*body, QString::fromLatin1(c.body)) << c.taken;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Extract,
    ::testing::Values(
        ExtractCase{"", nullptr}, ExtractCase{"6A8C08FA", nullptr}, ExtractCase{"<6A8C08FA>", "6A8C08FA"},
        ExtractCase{"<6a8c08fa>", "6a8c08fa"},
        // The newest of several frames wins; a trailing partial frame is no frame.
        ExtractCase{"<47F940FA><6A8C08FA>", "6A8C08FA"}, ExtractCase{"<47F940FA><6A8C0", "47F940FA"},
        ExtractCase{"8FA><6A8C08FA><47", "6A8C08FA"},
        // A "<" with no ">" after it is no frame.
        ExtractCase{"C08FA><6A8C08F", nullptr}, ExtractCase{"<6A8C", nullptr},
        // Text around a frame is ignored.
        ExtractCase{"xx<6A8C08FA>>", "6A8C08FA"}, ExtractCase{"<<6A8C08FA>zz", "6A8C08FA"},
        // Anything but "<", eight hex digits and ">" is noise: a damaged
        // newest frame leaves the one before it as the reading.
        ExtractCase{"<>", nullptr}, ExtractCase{"<6AXC08FA>", nullptr}, ExtractCase{"<6A8C08FX>", nullptr},
        ExtractCase{"<6A8C>", nullptr}, ExtractCase{"<6A8C08F>", nullptr},
        ExtractCase{"<6A8C08FA0>", nullptr}, ExtractCase{"<6A8C 8FA>", nullptr},
        ExtractCase{"<6A8C\n8FA>", nullptr}, ExtractCase{"<47F940FA><6A8CX8FA>", "47F940FA"},
        ExtractCase{"<47F940FA><6A8C08FA0>", "47F940FA"}, ExtractCase{"<47F940FA><6A8C8FA>", "47F940FA"},
        ExtractCase{"<47F940FA>>>>>>>>>>>", "47F940FA"}, ExtractCase{"<<<<<<<<<<>", nullptr},
        ExtractCase{"<+1234567>", nullptr}),
    casename::Printed());

TEST(Extract, NulInsideABodyIsNoFrame)
{
    const QString nul = u"<6A8C"_qs + QChar(u'\0') + u"8FA>"_qs;
    EXPECT_FALSE(extractFrameBody(nul));
    EXPECT_EQ(extractFrameBody(QString(u"<47F940FA>"_qs + nul)), u"47F940FA"_qs);
}

}  // namespace

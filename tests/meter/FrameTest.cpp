#include "meter/Frame.h"
#include "support/ReadingPrinter.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct DecodeCase {
    const char* body;
    Reading expected;  // measureMode, value, hundredths, tempValue, manual, celsius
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
        DecodeCase{"6A8C08FA", {0, 700, 1, 250, 0, 1}},   // 7.00 pH, 25.0 C, ATC
        DecodeCase{"47F940FA", {0, 41, 0, 250, 1, 0}},    // 4.1 pH, 77.0 F, MTC
        DecodeCase{"073A08FA", {1, -150, 0, 250, 0, 1}},  // -150 mV
        DecodeCase{"47CB08FA", {0, -5, 0, 250, 0, 1}},    // -0.5 pH
        // Exactly 16384 is not the pH bit: mV with the hundredths bit.
        DecodeCase{"40000000", {1, 6192, 1, 0, 0, 0}},
        // 0.00 pH and a negative pH in hundredths carry the 0x2000 bit.
        DecodeCase{"67D008FA", {0, 0, 1, 250, 0, 1}}, DecodeCase{"67CB08FA", {0, -5, 1, 250, 0, 1}},
        DecodeCase{"67D00000", {0, 0, 1, 0, 0, 0}},
        // Temperature remainders 2001..2047 read as -4.7..-0.1 C; exactly 2000 is deg F.
        DecodeCase{"47F907D1", {0, 41, 0, -47, 0, 1}}, DecodeCase{"47F907FF", {0, 41, 0, -1, 0, 1}},
        DecodeCase{"47F907D0", {0, 41, 0, 2000, 0, 0}},
        // Manual compensation from 16385; exactly 16384 is Celsius 16384 - 2048.
        DecodeCase{"47F94001", {0, 41, 0, 1, 1, 0}}, DecodeCase{"47F94000", {0, 41, 0, 16384 - 2048, 0, 1}},
        // FFFF reads as -1; 8000 as -32768: both mV.
        DecodeCase{"FFFFFFFF", {1, -2001, 0, -1, 0, 0}}, DecodeCase{"80000000", {1, -34768, 0, 0, 0, 0}},
        // Lower case, short bodies, an empty body, non-hex digits ending a field.
        DecodeCase{"6a8c08fa", {0, 700, 1, 250, 0, 1}}, DecodeCase{"6A8C08", {0, 700, 1, 8, 0, 0}},
        DecodeCase{"6A8C", {0, 700, 1, 0, 0, 0}}, DecodeCase{"", {1, -2000, 0, 0, 0, 0}},
        DecodeCase{"6AxC08FA", {1, 0x6A - 2000, 0, 250, 0, 1}},
        DecodeCase{"6A8C08FAjunk", {0, 700, 1, 250, 0, 1}}));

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
        ExtractCase{"<+1234567>", nullptr}));

TEST(Extract, NulInsideABodyIsNoFrame)
{
    const QString nul = u"<6A8C"_qs + QChar(u'\0') + u"8FA>"_qs;
    EXPECT_FALSE(extractFrameBody(nul));
    EXPECT_EQ(extractFrameBody(QString(u"<47F940FA>"_qs + nul)), u"47F940FA"_qs);
}

}  // namespace

#include "chart/ClockConversions.h"
#include "chart/ClockText.h"
#include "support/CaseName.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

using clocktext::ClockError;

namespace {

struct ParseCase {
    const char16_t* text;
    double seconds;  // when error is None
    ClockError error;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class TimeLongText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TimeLongText, GivesSecondsOrFails)
{
    const ParseCase& c = GetParam();
    const clocktext::ClockResult result = clocktext::parseClockText(QString::fromUtf16(c.text));
    EXPECT_EQ(result.error, c.error);
    if (c.error == ClockError::None) {
        EXPECT_EQ(result.parts.clockSeconds, c.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimeLongText,
    ::testing::Values(
        ParseCase{u"00:00:00", 0, ClockError::None}, ParseCase{u"23:59:59", 86399, ClockError::None},
        ParseCase{u"09:05:07", 9 * 3600 + 5 * 60 + 7, ClockError::None},
        ParseCase{u"9:05:07", 9 * 3600 + 5 * 60 + 7, ClockError::None},
        ParseCase{u"12:00:30", 12 * 3600 + 30, ClockError::None},
        // Past the day one day is taken off, once.
        ParseCase{u"24:00:00", 0, ClockError::None}, ParseCase{u"24:00:03", 3, ClockError::None},
        ParseCase{u"25:01:01", 3661, ClockError::None},
        ParseCase{u"57:30:40", 57 * 3600 + 30 * 60 + 40 - 86400, ClockError::None},
        // An empty seconds piece counts 0; only two seconds characters count.
        ParseCase{u"12:30:", 12 * 3600 + 30 * 60, ClockError::None},
        ParseCase{u"1:02:345", 3600 + 2 * 60 + 34, ClockError::None},
        // No range check on the pieces; "." is the decimal point, "," is not.
        ParseCase{u"0:90:70", 90 * 60 + 70, ClockError::None},
        ParseCase{u"1.5:00:00", 5400, ClockError::None}, ParseCase{u"1,5:00:00", 3600, ClockError::None},
        // Seconds are brought to the nearest whole, a half to the even one.
        ParseCase{u"0:00:.5", 0, ClockError::None}, ParseCase{u"0:00:9.", 9, ClockError::None},
        ParseCase{u" 7:x:05", 7 * 3600 + 5, ClockError::None},
        // Fewer than two ":", and seconds outside 0..255.
        ParseCase{u"12:30", 0, ClockError::InvalidArgument}, ParseCase{u"", 0, ClockError::InvalidArgument},
        ParseCase{u"120000", 0, ClockError::InvalidArgument},
        ParseCase{u"12:30:-5", 0, ClockError::Overflow}),
    casename::Printed());

TEST(TimeLongText, SecondColonPastEightBitsOverflows)
{
    const QString text = u"1:"_qs + QString(300, u'0') + u":05"_qs;
    EXPECT_EQ(clocktext::parseClockText(text).error, ClockError::Overflow);
    const QString near = u"1:"_qs + QString(200, u'0') + u":05"_qs;
    EXPECT_EQ(clocktext::parseClockText(near).parts.clockSeconds, 3605);
}

struct SplitCase {
    double seconds;
    const char16_t* text;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.seconds << " s";
}

class LongTimeSeconds : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LongTimeSeconds, GivesClockText)
{
    const SplitCase& c = GetParam();
    const clocktext::ClockResult result = clocktext::splitSeconds(c.seconds);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(clocktext::formatClockText(result.parts), QString::fromUtf16(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, LongTimeSeconds,
    ::testing::Values(SplitCase{0, u"0:00:00"}, SplitCase{9 * 3600 + 5 * 60 + 7, u"9:05:07"},
                      SplitCase{3600, u"1:00:00"}, SplitCase{86399, u"23:59:59"},
                      SplitCase{86400, u"24:00:00"}, SplitCase{86399 + 4, u"24:00:03"},
                      SplitCase{25 * 3600 + 61, u"25:01:01"},
                      // Hours are never reduced to the day.
                      SplitCase{5.0 * 1024 * 6, u"8:32:00"}, SplitCase{5.0 * (1 << 30), u"1491308:05:20"},
                      // Brought to the nearest whole second first, a half to the even one.
                      SplitCase{12.5, u"0:00:12"}, SplitCase{13.5, u"0:00:14"},
                      // A negative time is the clock time on the day (or days) before.
                      SplitCase{-3, u"23:59:57"}, SplitCase{-86400, u"0:00:00"},
                      SplitCase{-90000, u"23:00:00"}, SplitCase{-1e8, u"14:13:20"}),
    casename::Printed());

TEST(LongTimeSeconds, NotACountOverflows)
{
    EXPECT_EQ(clocktext::splitSeconds(std::nan("")).error, ClockError::Overflow);
    EXPECT_EQ(clocktext::splitSeconds(HUGE_VAL).error, ClockError::Overflow);
}

struct NumberCase {
    const char16_t* text;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

// Each piece of a clock text counts by the number it begins with.
TEST_P(LeadingNumber, APieceCountsByTheNumberItBeginsWith)
{
    // Whatever the locale: "." is the only decimal point.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = QString::fromUtf16(GetParam().text) + u":0:00"_qs;
    const clocktext::ClockResult hours = clocktext::parseClockText(text);
    ASSERT_TRUE(hours.ok());
    EXPECT_DOUBLE_EQ(hours.parts.hours, GetParam().value);
    QLocale::setDefault(before);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LeadingNumber,
                         ::testing::Values(NumberCase{u"09", 9}, NumberCase{u"7.25", 7.25},
                                           NumberCase{u"-4.7", -4.7}, NumberCase{u"12 h", 12},
                                           NumberCase{u"", 0}, NumberCase{u"h", 0}, NumberCase{u"  \t+3", 3},
                                           NumberCase{u"1,5", 1}, NumberCase{u".5", 0.5},
                                           NumberCase{u"-.5", -0.5}, NumberCase{u"5.", 5},
                                           NumberCase{u"-", 0}, NumberCase{u".", 0},
                                           NumberCase{u"1.2.3", 1.2}, NumberCase{u"1e3", 1}),
                         casename::Printed());

TEST(Conversions, TimeLongGivesTheSecondsOfTheDay)
{
    EXPECT_EQ(Time_Long(u"09:05:07"), 32707);
    EXPECT_EQ(Time_Long(u"24:00:03"), 3);
}

TEST(Conversions, FailuresGoToTheCaller)
{
    EXPECT_THROW(Time_Long(u"12:30"), std::invalid_argument);
    EXPECT_THROW(Time_Long(u""), std::invalid_argument);
    EXPECT_THROW(Time_Long(u"12:30:-1"), std::overflow_error);
    EXPECT_THROW(Long_Time(std::nan("")), std::overflow_error);
}

TEST(Conversions, LongTimeThenTimeLongGivesEverySecondOfTheDayBack)
{
    for (int x = 0; x < 86400; ++x) {
        const QString text = Long_Time(x);
        ASSERT_EQ(Time_Long(text), x) << text.toStdString();
    }
}

TEST(Conversions, NegativeStartReadsAsTheDayBeforeAndComesBackAsItsTimeOfDay)
{
    EXPECT_EQ(Long_Time(-3), u"23:59:57");
    EXPECT_EQ(Time_Long(u"23:59:57"), 86397);
}

}  // namespace

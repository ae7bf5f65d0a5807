#include "acquisition/IntervalEntry.h"

#include <gtest/gtest.h>

namespace {

struct IntervalCase {
    const char16_t *h, *m, *s;
    std::optional<double> seconds;
};

TEST(IntervalEntry, BoxesGiveSeconds)
{
    const IntervalCase cases[] = {
        {u"1", u"0", u"0", 3600},
        {u"0", u"1", u"30", 90},
        {u"0", u"0", u"90", 90},
        {u"0", u"0", u"1", 1},
        {u"0", u"0", u"0", 0},
        {u"0", u"0", u"2.5", 2.5},
        {u"0", u"0", u"0.5", 0.5},
        {u"0", u"-1", u"30", -30},
        {u" 0 ", u"+2", u"007", 127},
        {u"0.5", u"0", u"0", 1800},
        {u"", u"0", u"5", std::nullopt},
        {u"0", u"abc", u"5", std::nullopt},
        {u"0", u"0", u"1,000", std::nullopt},
        {u"1e400", u"0", u"0", std::nullopt},
        {u"1e300", u"0", u"0", maxIntervalSeconds},
        {u"-1e300", u"0", u"0", -maxIntervalSeconds},
    };
    for (const IntervalCase& c : cases) {
        const auto got = intervalFromBoxes(c.h, c.m, c.s, QLocale::c());
        EXPECT_EQ(got, c.seconds) << QString::fromUtf16(c.h).toStdString() << ":"
                                  << QString::fromUtf16(c.m).toStdString() << ":"
                                  << QString::fromUtf16(c.s).toStdString();
    }
}

TEST(IntervalEntry, TheLocalesDecimalSeparatorCounts)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(intervalFromBoxes(u"0", u"0", u"2,5", german), 2.5);
    EXPECT_EQ(intervalFromBoxes(u"0", u"0", u"2.5", german), std::nullopt);
}

}  // namespace

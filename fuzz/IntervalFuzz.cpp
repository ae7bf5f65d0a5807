// The interval entry's three boxes on arbitrary text, in the C locale and in
// one with a decimal comma: a number within bounds, or nothing; never a crash.

#include "FuzzCheck.h"
#include "acquisition/IntervalEntry.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Three boxes, split at the first two NUL bytes.
    const QStringList boxes =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(QChar(u'\0'));
    const QString hours = boxes.value(0);
    const QString minutes = boxes.value(1);
    const QString seconds = boxes.value(2);
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        const auto interval = intervalFromBoxes(hours, minutes, seconds, locale);
        if (!interval) continue;
        FUZZ_CHECK(std::isfinite(*interval));
        FUZZ_CHECK(std::abs(*interval) <= maxIntervalSeconds);
    }
    return 0;
}

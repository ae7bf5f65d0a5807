// The frame path on arbitrary port text: the port's bytes as the serial port
// hands them on, the frame picked out, decoded, turned into the log's texts and
// the journal's numbers. A reading comes only from a well-formed frame, "<",
// eight hex digits, ">"; anything else is noise. Every reading's texts read
// back as the numbers the meter sent.

#include "FuzzCheck.h"
#include "acquisition/JournalFormat.h"
#include "acquisition/ReadingText.h"
#include "meter/Frame.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {
bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool wellFormedAt(QStringView text, qsizetype at)
{
    if (at + 10 > text.size() || text[at] != u'<' || text[at + 9] != u'>') return false;
    for (qsizetype i = 1; i <= 8; ++i)
        if (!isHex(text[at + i])) return false;
    return true;
}

bool holdsWellFormedFrame(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at)
        if (wellFormedAt(text, at)) return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The serial port hands its bytes on as Latin-1 text.
    const QString taken =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto body = extractFrameBody(taken);
    FUZZ_CHECK(body.has_value() == holdsWellFormedFrame(taken));
    if (!body) return 0;
    FUZZ_CHECK(body->size() == 8);
    const qsizetype at = taken.indexOf(u'<' + *body + u'>');
    FUZZ_CHECK(at >= 0 && wellFormedAt(taken, at));

    const Reading reading = decodeBody(*body);

    // The Measure cell begins with the journal's number, and both read back as the meter's counts.
    const QString measure = logtext::measureText(reading);
    const QStringList numbers = journal::numbers(reading);
    FUZZ_CHECK(measure.startsWith(numbers.value(0) + u' '));
    FUZZ_CHECK(!numbers.isEmpty() && !numbers[0].isEmpty());
    bool ok = false;
    const double value = numbers[0].toDouble(&ok);
    FUZZ_CHECK(ok);
    const double divisor = !reading.isPh() ? 1 : reading.inHundredths() ? 100 : 10;
    FUZZ_CHECK(std::abs(value * divisor - reading.value) < 1e-6);
    if (!reading.isPh()) {
        FUZZ_CHECK(numbers.size() == 1);
        return 0;
    }
    FUZZ_CHECK(numbers.size() == 3);
    const double celsius = numbers[1].toDouble(&ok);
    FUZZ_CHECK(ok);
    FUZZ_CHECK(std::lround(celsius * 10) == reading.tempValue);
    FUZZ_CHECK(numbers[2] == (reading.manual() ? u"MTC" : u"ATC"));
    return 0;
}

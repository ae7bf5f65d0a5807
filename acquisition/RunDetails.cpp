#include "acquisition/RunDetails.h"

#include "acquisition/JournalFormat.h"

std::vector<RunEvent> detailChanges(const RunDetails& before, const RunDetails& after, MeasureMode mode,
                                    const QDateTime& at)
{
    using Kind = RunEvent::Kind;
    std::vector<RunEvent> entries;
    const auto text = [&](Kind kind, const QString& was, const QString& now) {
        if (now != was) entries.push_back({kind, at, now});
    };
    text(Kind::Sample, before.sample, after.sample);
    text(Kind::Operator, before.operatorName, after.operatorName);
    text(Kind::Calibration, before.calibration, after.calibration);
    text(Kind::Note, before.note, after.note);
    if (after.lowerLimit != before.lowerLimit)
        entries.push_back({Kind::LowerLimit, at, journal::limitText(after.lowerLimit, mode)});
    if (after.upperLimit != before.upperLimit)
        entries.push_back({Kind::UpperLimit, at, journal::limitText(after.upperLimit, mode)});
    return entries;
}

#include "viewer/RunRecord.h"

#include "acquisition/JournalFormat.h"

#include <charconv>

namespace {
enum Column { No, At, Event, Details, Readings, Fingerprint, Columns };

std::optional<std::int64_t> integer(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(v) : std::nullopt;
}
}  // namespace

std::optional<std::vector<QString>> csvFields(QByteArrayView line)
{
    std::vector<QString> fields;
    QByteArray field;
    qsizetype i = 0;
    for (;;) {
        field.clear();
        if (i < line.size() && line[i] == '"') {
            for (++i;; ++i) {
                if (i >= line.size()) return std::nullopt;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
            // Text after the closing quote belongs to the field, as spreadsheet programs read it.
            while (i < line.size() && line[i] != ',') field += line[i++];
        } else {
            while (i < line.size() && line[i] != ',') field += line[i++];
        }
        fields.push_back(QString::fromUtf8(field));
        if (i >= line.size()) return fields;
        ++i;  // the comma
    }
}

RunDetails RunRecord::details() const
{
    RunDetails d;
    const auto last = [this](RunEvent::Kind kind) -> QString {
        const auto& changes = history[detailIndex(kind)];
        return changes.empty() ? QString() : changes.back().value;
    };
    d.sample = last(RunEvent::Kind::Sample);
    d.operatorName = last(RunEvent::Kind::Operator);
    d.calibration = last(RunEvent::Kind::Calibration);
    d.note = last(RunEvent::Kind::Note);
    d.lowerLimit = journal::parseLimit(last(RunEvent::Kind::LowerLimit));
    d.upperLimit = journal::parseLimit(last(RunEvent::Kind::UpperLimit));
    return d;
}

void RunRecordParser::line(QByteArrayView text)
{
    if (!headed_) {
        headed_ = true;
        return;
    }
    const auto fields = csvFields(text);
    if (!fields || fields->size() < Readings + 1) {
        ++record_.skipped;
        return;
    }
    const auto& f = *fields;
    const auto number = integer(f[No]);
    const auto readings = integer(f[Readings]);
    const QByteArray stamp = f[At].toUtf8();
    const auto at =
        journal::parseStamp(std::string_view(stamp.constData(), static_cast<std::size_t>(stamp.size())));
    if (!number || !readings || !at) {
        ++record_.skipped;
        return;
    }
    event({*number, at->at, at->offset, RunEvent::kindOf(f[Event]), f[Event], f[Details], *readings});
}

void RunRecordParser::event(RecordedEvent&& e)
{
    RunRecord& r = record_;
    ++r.eventCount;
    r.readingsNamed = std::max(r.readingsNamed, e.readings);
    if (e.kind) {
        using Kind = RunEvent::Kind;
        const Kind kind = *e.kind;
        if (kind == Kind::Start) r.started = true;
        if (RunEvent::isDetail(kind) &&
            r.history[RunRecord::detailIndex(kind)].size() < RunRecord::keptEvents)
            r.history[RunRecord::detailIndex(kind)].push_back({e.at, e.offset, e.details, r.ended});
        if (kind == Kind::OutsideLimit && r.excursions.size() < RunRecord::keptEvents)
            r.excursions.push_back({e.at, e.offset, std::nullopt, 0, false, e.details});
        const bool open =
            !r.excursions.empty() && !r.excursions.back().to && !r.excursions.back().endedWithRun;
        if ((kind == Kind::InsideLimit || kind == Kind::End) && open) {
            Excursion& x = r.excursions.back();
            x.to = e.at;
            x.toOffset = e.offset;
            x.endedWithRun = kind == Kind::End;
        }
        if (kind == Kind::End) r.ended = true;
    }
    if (r.events.size() < RunRecord::keptEvents) r.events.push_back(std::move(e));
}

std::vector<PlotLimit> limitsOf(const RunRecord& record, double start, double end)
{
    std::vector<PlotLimit> limits;
    for (const RunEvent::Kind kind : {RunEvent::Kind::LowerLimit, RunEvent::Kind::UpperLimit}) {
        const auto& changes = record.history[RunRecord::detailIndex(kind)];
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const std::optional<double> value = journal::parseLimit(changes[i].value);
            if (!value) continue;
            const DetailChange& c = changes[i];
            const double from = c.afterEnd ? start : std::max(start, static_cast<double>(c.at));
            const double to = c.afterEnd || i + 1 == changes.size() || changes[i + 1].afterEnd
                                  ? end
                                  : std::min(end, static_cast<double>(changes[i + 1].at));
            if (to >= from) limits.push_back({from, to, *value});
        }
    }
    return limits;
}

#include "viewer/RunReport.h"

#include "acquisition/JournalFormat.h"
#include "base/Typeface.h"
#include "export/StagedFile.h"
#include "viewer/RecordReader.h"
#include "viewer/RunPlot.h"
#include "viewer/RunTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {
constexpr double marginMm = 15;
constexpr double footerMm = 9;
constexpr double chartMm = 92;
constexpr double dayChartMm = 78;
constexpr double secondsPerDay = 86400;
constexpr int resolution = 600;

QString instant(std::int64_t at, std::int32_t offset)
{
    return runtext::instantText(at, offset) + u' ' + journal::offsetText(offset);
}

QFont mono(double points)
{
    QFont f(u"Courier New"_qs);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(points);
    return f;
}

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("cancelled") {}
};
const Error cancelled{Error::Code::Cancelled, u"cancelled"_qs};

// Lays text, tables and charts down the pages, each page with its footer;
// without a painter it only measures, to count the pages first.
class Flow {
public:
    Flow(QPdfWriter& writer, QPainter* painter, int pages, QString footer, const std::atomic<bool>* cancel)
        : writer_(writer), p_(painter), pages_(pages), footer_(std::move(footer)), cancel_(cancel)
    {
        const QRectF paint = writer.pageLayout().paintRectPixels(writer.resolution());
        width_ = paint.width();
        bottom_ = paint.height() - mm(footerMm);
    }

    double mm(double v) const { return v * writer_.resolution() / 25.4; }
    double width() const { return width_; }
    int page() const { return page_; }

    double height(const QString& text, const QFont& font, double width) const
    {
        const QFontMetricsF m(font, &writer_);
        return m.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text).height();
    }

    void space(double millimetres) { y_ += mm(millimetres); }
    // A new page unless `h` fits below what is there.
    void ensure(double h)
    {
        if (y_ > 0 && y_ + h > bottom_) newPage();
    }
    void newPage()
    {
        if (cancel_ && cancel_->load()) throw Cancelled();
        footer();
        if (p_) writer_.newPage();
        ++page_;
        y_ = 0;
    }
    // The last page's footer; the number of pages.
    int finish()
    {
        footer();
        return page_;
    }

    void text(const QString& t, const QFont& font, const QColor& colour = Qt::black)
    {
        const double h = height(t, font, width_);
        ensure(h);
        draw(QRectF(0, y_, width_, h), t, font, colour);
        y_ += h;
    }
    void heading(const QString& t)
    {
        ensure(mm(20));  // a heading stays with what follows it
        space(4);
        text(t, arial(12, true));
        space(1.5);
    }

    struct Pair {
        QString label, value;
        bool mono = false;
    };
    void pairs(const std::vector<Pair>& rows)
    {
        const QFont label = arial(9, true), value = arial(9);
        const double labelWidth = mm(36), valueWidth = width_ - labelWidth;
        for (const Pair& r : rows) {
            const QFont& vf = r.mono ? monoFont_ : value;
            const double h = std::max(height(r.label, label, labelWidth), height(r.value, vf, valueWidth));
            ensure(h);
            draw(QRectF(0, y_, labelWidth, h), r.label, label);
            draw(QRectF(labelWidth, y_, valueWidth, h), r.value, vf);
            y_ += h + mm(0.8);
        }
    }

    // A table whose heading row comes again on each page it continues on.
    void table(const QStringList& headings, const std::vector<double>& widthsMm,
               const std::vector<QStringList>& rows)
    {
        const QFont head = arial(8, true), body = arial(8);
        std::vector<double> widths;
        double fixed = 0;
        for (const double w : widthsMm) fixed += w > 0 ? mm(w) : 0;
        for (const double w : widthsMm) widths.push_back(w > 0 ? mm(w) : width_ - fixed);
        const auto rowHeight = [&](const QStringList& cells, const QFont& font) {
            double h = 0;
            for (qsizetype c = 0; c < cells.size(); ++c)
                h = std::max(h, height(cells[c], font, widths[static_cast<std::size_t>(c)] - mm(1.5)));
            return h + mm(1);
        };
        const double headHeight = rowHeight(headings, head);
        const auto drawRow = [&](const QStringList& cells, const QFont& font, double h, bool rule) {
            double x = 0;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const double w = widths[static_cast<std::size_t>(c)];
                draw(QRectF(x, y_ + mm(0.5), w - mm(1.5), h), cells[c], font);
                x += w;
            }
            y_ += h;
            if (rule && p_) {
                p_->setPen(QPen(QColor(170, 170, 170), 0));
                p_->drawLine(QPointF(0, y_), QPointF(width_, y_));
            }
        };
        ensure(headHeight + rowHeight(rows.empty() ? headings : rows.front(), body));
        drawRow(headings, head, headHeight, true);
        for (const QStringList& row : rows) {
            const double h = rowHeight(row, body);
            if (y_ + h > bottom_) {
                newPage();
                drawRow(headings, head, headHeight, true);
            }
            drawRow(row, body, h, false);
        }
    }

    void chart(const JournalRun& run, const PlotView& view, double heightMm, const QString& caption)
    {
        const double h = mm(heightMm);
        const QFont captionFont = arial(8);
        ensure(h + height(caption, captionFont, width_));
        if (p_) {
            PlotLook look;
            look.font = arial(7);
            look.unit = writer_.resolution() / 96.0;
            look.pixelRatio = 2 / look.unit;  // a column every half a screen pixel, about 0.13 mm
            look.antialias = true;
            p_->save();
            paintRunPlot(*p_, QRectF(0, y_, width_, h), &run, view, look);
            p_->restore();
        }
        y_ += h;
        text(caption, captionFont, QColor(60, 60, 60));
    }

    void signatures(const QStringList& roles)
    {
        const QFont f = arial(10);
        const double line = mm(16);
        ensure(line * static_cast<double>(roles.size()) + mm(6));
        space(4);
        for (const QString& role : roles) {
            y_ += line;
            if (p_) {
                p_->setPen(QPen(Qt::black, 0));
                const double nameEnd = width_ * 0.62;
                p_->drawLine(QPointF(mm(32), y_), QPointF(nameEnd, y_));
                p_->drawLine(QPointF(nameEnd + mm(18), y_), QPointF(width_, y_));
                draw(QRectF(0, y_ - mm(6), mm(32), mm(6)), role, f);
                draw(QRectF(nameEnd + mm(4), y_ - mm(6), mm(14), mm(6)), u"Date:"_qs, f);
            }
        }
        y_ += mm(4);
    }

private:
    void draw(const QRectF& at, const QString& t, const QFont& font, const QColor& colour = Qt::black)
    {
        if (!p_) return;
        p_->setFont(font);
        p_->setPen(colour);
        p_->drawText(at, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t);
    }
    void footer()
    {
        if (!p_) return;
        const QFont f = arial(7.5);
        const QRectF at(0, bottom_ + mm(3), width_, mm(footerMm - 3));
        p_->setPen(QPen(QColor(170, 170, 170), 0));
        p_->drawLine(QPointF(0, bottom_ + mm(2)), QPointF(width_, bottom_ + mm(2)));
        p_->setFont(f);
        p_->setPen(QColor(60, 60, 60));
        p_->drawText(at, Qt::AlignLeft | Qt::AlignTop, footer_);
        p_->drawText(at, Qt::AlignRight | Qt::AlignTop,
                     u"page "_qs + QString::number(page_) + u" of "_qs + QString::number(pages_));
    }

    QPdfWriter& writer_;
    QPainter* p_;
    int pages_;
    QString footer_;
    const std::atomic<bool>* cancel_;
    QFont monoFont_ = mono(8.5);
    double width_ = 0, bottom_ = 0, y_ = 0;
    int page_ = 1;
};

QString orNone(const QString& value)
{
    return value.isEmpty() ? u"not given"_qs : value;
}

// The run's start and end: as its events have them, else its first and last reading.
struct Span {
    std::int64_t start = 0, end = 0;
    std::int32_t startOffset = 0, endOffset = 0;
    bool startRecorded = false, endRecorded = false;
};

Span spanOf(const ReportContent& c)
{
    Span s;
    const RunRows& rows = c.run->rows;
    if (!rows.empty()) {
        s.start = rows.front().at;
        s.startOffset = rows.front().offset;
        s.end = rows.back().at;
        s.endOffset = rows.back().offset;
    }
    for (const RecordedEvent& e : c.record.events) {
        if (e.kind == RunEvent::Kind::Start && !s.startRecorded) {
            s = {e.at, s.end, e.offset, s.endOffset, true, false};
        } else if (e.kind == RunEvent::Kind::End && !s.endRecorded) {
            s.end = e.at;
            s.endOffset = e.offset;
            s.endRecorded = true;
        }
    }
    return s;
}

QString integrityText(const RunProof& proof)
{
    return proof.word + u": "_qs + proof.text + u'.';
}

// Every part of the report, in its order, laid down the pages.
void lay(Flow& flow, const ReportContent& c, const QString& journalPath)
{
    const JournalRun& run = *c.run;
    const RunRecord& record = c.record;
    const RunDetails details = record.details();
    const Span span = spanOf(c);
    const MeasureMode mode = run.mode;

    flow.text(u"Run report"_qs, arial(18, true));
    flow.text(u"Varnel "_qs + QStringLiteral(VARNEL_VERSION) + u", made "_qs +
                  instant(c.made.toSecsSinceEpoch(), c.made.offsetFromUtc()),
              arial(9), QColor(60, 60, 60));
    flow.space(4);
    QStringList devices;
    for (const DeviceFrom& d : run.devices) devices << d.device;
    std::vector<Flow::Pair> summary{
        {u"Journal"_qs, QDir::toNativeSeparators(journalPath)},
        {u"Sample"_qs, orNone(details.sample)},
        {u"Operator"_qs, orNone(details.operatorName)},
        {u"Readings"_qs, QString::number(run.rows.size()) + u" readings ("_qs + runtext::unit(mode) + u')' +
                             (run.skippedCount > 0 ? u"; "_qs + QString::number(run.skippedCount) +
                                                         u" lines of the journal could not be read"_qs
                                                   : QString())},
        {u"Start"_qs,
         run.rows.empty() && !span.startRecorded ? u"none"_qs : instant(span.start, span.startOffset)},
        {u"End"_qs, span.endRecorded ? instant(span.end, span.endOffset)
                                     : (run.rows.empty() ? u"none"_qs : instant(span.end, span.endOffset)) +
                                           u" (the last reading; no end was recorded)"_qs},
        {u"Duration"_qs, runtext::durationText(span.end - span.start)},
        {u"Device"_qs, run.deviceColumn ? runtext::devicesText(devices) : u"not recorded"_qs},
        {u"Integrity"_qs, integrityText(c.proof)},
        {u"Final fingerprint"_qs,
         c.proof.fingerprint.isEmpty() ? u"none: the record is not as Varnel wrote it"_qs
                                       : QString::fromLatin1(c.proof.fingerprint),
         !c.proof.fingerprint.isEmpty()},
    };
    flow.pairs(summary);
    flow.space(3);

    PlotView view;
    view.gap = c.gap;
    const double first = run.rows.empty() ? 0 : static_cast<double>(run.rows.timeLine(0));
    const double last = run.rows.empty() ? 1 : static_cast<double>(run.rows.timeLine(run.rows.size() - 1));
    view.from = first;
    view.to = std::max(last, first + 10);
    view.limits = limitsOf(record, first, last);
    const QString legend = u"The reading in red ("_qs + runtext::unit(mode) + u", left)"_qs +
                           (run.temperatures ? u", the temperature in blue (\u00B0C, right)"_qs : QString()) +
                           (view.limits.empty() ? QString() : u", the limits in green, dashed"_qs) +
                           u"; a break in a line is a gap between readings."_qs;
    flow.chart(run, view, chartMm, u"The whole run. "_qs + legend);

    if (last - first > secondsPerDay) {
        flow.heading(u"Day by day"_qs);
        QDate day = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(first)).date();
        for (int n = 1;; ++n, day = day.addDays(1)) {
            const double from = static_cast<double>(day.startOfDay().toSecsSinceEpoch());
            if (from > last) break;
            PlotView daily = view;
            daily.from = std::max(first, from);
            daily.to = std::min(last, static_cast<double>(day.addDays(1).startOfDay().toSecsSinceEpoch()));
            if (daily.to - daily.from < 10) daily.to = daily.from + 10;
            flow.chart(run, daily, dayChartMm,
                       u"Day "_qs + QString::number(n) + u": "_qs + day.toString(u"yyyy-MM-dd"_qs) + u'.');
        }
    }

    flow.heading(u"Details"_qs);
    flow.pairs({{u"Sample"_qs, orNone(details.sample)},
                {u"Operator"_qs, orNone(details.operatorName)},
                {u"Calibration"_qs, orNone(details.calibration)},
                {u"Note"_qs, orNone(details.note)},
                {u"Lower limit"_qs, journal::limitText(details.lowerLimit, mode)},
                {u"Upper limit"_qs, journal::limitText(details.upperLimit, mode)}});
    std::vector<QStringList> changes;
    for (const RecordedEvent& e : record.events)
        if (e.kind && RunEvent::isDetail(*e.kind))
            changes.push_back({instant(e.at, e.offset), e.name, e.details,
                               record.ended && e.at > span.end ? u"after the run"_qs : QString()});
    flow.space(2);
    flow.text(u"Each change as it was recorded:"_qs, arial(9));
    flow.space(1);
    if (changes.empty())
        flow.text(u"None."_qs, arial(9));
    else
        flow.table({u"At"_qs, u"Detail"_qs, u"Entered"_qs, u""_qs}, {46, 26, 0, 24}, changes);

    flow.heading(u"Statistics"_qs);
    const auto names = runtext::figureNames();
    const auto texts = runtext::figureTexts(c.figures, mode);
    std::vector<Flow::Pair> figures;
    for (std::size_t i = 0; i < names.size(); ++i) figures.push_back({names[i], texts[i]});
    flow.pairs(figures);

    flow.heading(u"Excursions"_qs);
    std::vector<QStringList> excursions;
    for (const Excursion& x : record.excursions) {
        if (excursions.size() >= reportedEvents) break;
        excursions.push_back(
            {instant(x.from, x.fromOffset),
             x.to ? instant(*x.to, x.toOffset) + (x.endedWithRun ? u" (the run's end)"_qs : QString())
                  : u"not back within the limits"_qs,
             x.to ? runtext::durationText(*x.to - x.from) : QString(), x.what});
    }
    if (excursions.empty())
        flow.text(u"None: no reading was outside the limits."_qs, arial(9));
    else
        flow.table({u"Outside from"_qs, u"Back inside"_qs, u"Duration"_qs, u"Reading"_qs}, {44, 44, 24, 0},
                   excursions);

    flow.heading(u"Events"_qs);
    std::vector<QStringList> events;
    for (const RecordedEvent& e : record.events) {
        if (events.size() >= reportedEvents) break;
        events.push_back({QString::number(e.number), instant(e.at, e.offset), e.name, e.details,
                          QString::number(e.readings)});
    }
    if (events.empty())
        flow.text(u"None recorded."_qs, arial(9));
    else
        flow.table({u"No."_qs, u"At"_qs, u"Event"_qs, u"Details"_qs, u"Readings"_qs}, {11, 44, 34, 0, 16},
                   events);
    if (record.eventCount > static_cast<std::int64_t>(events.size()))
        flow.text(QString::number(record.eventCount - static_cast<std::int64_t>(events.size())) +
                      u" more events are in the events file."_qs,
                  arial(9));

    flow.heading(u"Integrity"_qs);
    flow.pairs({{u"Result"_qs, integrityText(c.proof)},
                {u"Final fingerprint"_qs,
                 c.proof.fingerprint.isEmpty() ? u"none"_qs : QString::fromLatin1(c.proof.fingerprint),
                 !c.proof.fingerprint.isEmpty()}});
    flow.text(
        u"The final fingerprint stands for every line of the journal and of its events file. "
        u"`varnel --verify` prints it again from the files; a different one means they are not the "
        u"files this report was made of."_qs,
        arial(8), QColor(60, 60, 60));
    flow.signatures({u"Measured by:"_qs, u"Reviewed by:"_qs});
}
}  // namespace

std::optional<Error> writeReport(const ReportContent& content, const QString& path,
                                 const std::atomic<bool>* cancel)
{
    if (!content.run) return Error{Error::Code::Other, u"there is no run to report"_qs};
    StagedFile staged(path);
    if (std::optional<Error> error = staged.create()) return error;
    {
        QPdfWriter writer(staged.stagingPath());
        writer.setResolution(resolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
        writer.setTitle(u"Run report: "_qs + QFileInfo(content.run->path).fileName());
        writer.setCreator(u"Varnel "_qs + QStringLiteral(VARNEL_VERSION));
        const QString footer = u"Varnel "_qs + QStringLiteral(VARNEL_VERSION) + u" \u00B7 "_qs +
                               QFileInfo(content.run->path).fileName();
        try {
            Flow measure(writer, nullptr, 0, footer, cancel);
            lay(measure, content, content.run->path);
            const int pages = measure.finish();
            QPainter painter;
            if (!painter.begin(&writer))
                return Error{Error::Code::Disk, u"the PDF file could not be started"_qs};
            Flow flow(writer, &painter, pages, footer, cancel);
            lay(flow, content, content.run->path);
            flow.finish();
            if (!painter.end()) return Error{Error::Code::Disk, u"the PDF file could not be written"_qs};
        } catch (const Cancelled&) {
            return cancelled;
        }
    }
    if (cancel && cancel->load()) return cancelled;
    return staged.commit();
}

std::optional<Error> readReportContent(const QString& journalPath, const QDateTime& made,
                                       ReportContent& content, const std::atomic<bool>* cancel)
{
    JournalReader reader(journalPath);
    std::optional<Error> refused = reader.readMore(cancel);
    if (!refused) refused = reader.finish();
    if (refused) return refused;
    RecordReader record(journalPath);
    record.readMore(cancel);
    content.run = std::make_shared<const JournalRun>(reader.run());
    content.figures = runStatistics(content.run->rows);
    content.gap = GapRule::of(content.run->rows, recordedIntervals(journalPath),
                              gapThreshold(typicalStep(content.run->rows)));
    content.record = record.record();
    content.proof = record.proof(false);
    content.made = made;
    return std::nullopt;
}

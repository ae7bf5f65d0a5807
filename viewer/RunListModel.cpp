#include "viewer/RunListModel.h"

#include "acquisition/JournalFormat.h"
#include "meter/MeasureMode.h"
#include "viewer/RunTexts.h"

#include <QFileInfo>

#include <algorithm>

RunListModel::RunListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RunListModel::setRuns(std::vector<RunSummary> runs)
{
    // The live run on top, whatever its start says.
    const QString live = QFileInfo(livePath_).absoluteFilePath();
    const auto at = std::find_if(runs.begin(), runs.end(),
                                 [&live](const RunSummary& r) { return !live.isEmpty() && r.path == live; });
    if (at != runs.end()) std::rotate(runs.begin(), at, at + 1);
    beginResetModel();
    rows_ = std::move(runs);
    endResetModel();
}

void RunListModel::setLive(const QString& path, const QString& device)
{
    livePath_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    liveDevice_ = device;
}

bool RunListModel::setLiveSummary(const RunSummary& summary)
{
    const int row = rowOf(livePath_);
    if (livePath_.isEmpty() || row < 0 || summary.path != livePath_) return false;
    rows_[static_cast<std::size_t>(row)] = summary;
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

int RunListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RunListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int RunListModel::rowOf(const QString& path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].path == absolute) return static_cast<int>(i);
    return -1;
}

bool RunListModel::isLive(int row) const
{
    return row >= 0 && row < rowCount() && !livePath_.isEmpty() && run(row).path == livePath_;
}

namespace {
// How much earlier than its first reading a run may have started: a meter that
// came late. A name further off is not the run's start (a file renamed or copied).
constexpr std::int64_t longestWait = 86400;
}  // namespace

std::optional<std::int64_t> RunListModel::namedStart(const RunSummary& r)
{
    if (!r.hasRows) return std::nullopt;
    // The name's local time on the clock of the run's first reading.
    const QDateTime named = journal::parseFileName(r.fileName).start;
    if (!named.isValid()) return std::nullopt;
    const std::int64_t at = QDateTime(named.date(), named.time(), Qt::UTC).toSecsSinceEpoch() - r.startOffset;
    if (at > r.startAt || at < r.startAt - longestWait) return std::nullopt;
    return at;
}

QString RunListModel::text(const RunSummary& r, int column, bool live) const
{
    const std::int64_t start = namedStart(r).value_or(r.startAt);
    switch (column) {
        case Start:
            return r.hasRows ? runtext::instantText(start, r.startOffset) : u"no readings"_qs;
        case End:
            if (live) return u"running"_qs;
            return r.hasRows ? runtext::instantText(r.endAt, r.endOffset) : QString();
        case Mode:
            return r.readable ? runtext::unit(r.mode) : u"not a journal"_qs;
        case Readings:
            return r.readable ? QString::number(r.readings) : QString();
        case Duration:
            return r.hasRows ? runtext::durationText(r.endAt - start) : QString();
        case Device: {
            const bool named = r.deviceColumn && r.hasRows;
            // The live run's last row may be older than a port chosen since.
            if (live && !liveDevice_.isEmpty())
                return named ? runtext::devicesText({r.firstDevice, liveDevice_}) : liveDevice_;
            return named ? runtext::devicesText({r.firstDevice, r.lastDevice}) : u"not recorded"_qs;
        }
        case File:
            return r.fileName;
        default:
            return {};
    }
}

QVariant RunListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RunSummary& r = run(index.row());
    const bool live = isLive(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return text(r, index.column(), live);
    if (role == Qt::ToolTipRole && index.column() == Start && r.hasRows) {
        const QString first = runtext::instantText(r.startAt, r.startOffset);
        if (const auto named = namedStart(r))
            return QString(u"The run started "_qs + runtext::instantText(*named, r.startOffset) +
                           u", as its file's name says; its first reading came "_qs + first + u'.');
        return QString(u"The run's first reading came "_qs + first +
                       u" (its file's name gives no start)."_qs);
    }
    if (role == Qt::ToolTipRole) return r.readable ? r.path : r.path + u": "_qs + r.problem;
    if (role == Qt::TextAlignmentRole && (index.column() == Readings || index.column() == Duration))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RunListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* const names[ColumnCount] = {u"Start",    u"End",    u"Mode", u"Readings",
                                                       u"Duration", u"Device", u"File"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(names[section]) : QString();
}

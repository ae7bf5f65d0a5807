#include "acquisition/LogGrid.h"

#include "acquisition/ReadingText.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <limits>
#include <stdexcept>

namespace {
constexpr int defaultWidthTwips = 960;
constexpr std::int64_t countsLimit = std::int64_t{1} << 27;
}  // namespace

LogGrid::LogGrid(QObject* parent)
    : QAbstractTableModel(parent),
      headings_(designCols),
      align_(designCols, Qt::AlignLeft),
      widths_(designCols, defaultWidthTwips)
{
}

void LogGrid::setFormat(QStringView format)
{
    beginResetModel();
    const auto fields = format.split(u'|');
    headings_.assign(fields.size(), QString());
    align_.assign(fields.size(), Qt::AlignLeft);
    widths_.resize(fields.size(), defaultWidthTwips);
    for (qsizetype c = 0; c < fields.size(); ++c) {
        QStringView field = fields[c];
        if (field.startsWith(u'>')) {
            align_[c] = Qt::AlignRight;
            field = field.sliced(1);
        } else if (field.startsWith(u'^')) {
            align_[c] = Qt::AlignHCenter;
            field = field.sliced(1);
        } else if (field.startsWith(u'<')) {
            field = field.sliced(1);
        }
        headings_[c] = field.toString();
    }
    endResetModel();
}

void LogGrid::setColumnWidth(int col, int twips)
{
    checkCell(0, col);
    widths_[col] = twips;
    Q_EMIT columnWidthChanged(col, twips);
}

int LogGrid::columnWidth(int col) const
{
    checkCell(0, col);
    return widths_[col];
}

void LogGrid::clear()
{
    beginResetModel();
    std::fill(headings_.begin(), headings_.end(), QString());
    dropReadingsFrom(0);
    moments_.shrink_to_fit();
    codes_.shrink_to_fit();
    temperatures_.shrink_to_fit();
    endResetModel();
}

void LogGrid::setTopRow(std::int64_t row)
{
    if (row < 1 || row >= rows()) throw std::out_of_range("TopRow outside the grid");
    topRow_ = row;
    Q_EMIT topRowChanged(row);
}

void LogGrid::setRows(std::int64_t rows)
{
    if (rows < 1) throw std::out_of_range("a grid keeps its heading row");
    if (rows > std::int64_t{INT_MAX}) throw std::length_error("grid rows beyond the view's range");
    const std::int64_t old = rows_;
    // The views' rows are the grid's rows under the heading row, exactly.
    if (rows > old) {
        beginInsertRows({}, static_cast<int>(old - 1), static_cast<int>(rows - 2));
        rows_ = rows;
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, static_cast<int>(rows - 1), static_cast<int>(old - 2));
        rows_ = rows;
        if (loggedRows() >= rows) dropReadingsFrom(static_cast<std::size_t>(rows - 1));
        endRemoveRows();
    }
}

Qt::Alignment LogGrid::columnAlignment(int col) const
{
    checkCell(0, col);
    return align_[col];
}

void LogGrid::setReading(std::int64_t row, const Reading& r)
{
    if (row < 1 || row >= rows()) throw std::out_of_range("reading outside the grid");
    if (row != loggedRows() + 1) throw std::out_of_range("rows are logged in order, each once");
    const auto at = static_cast<std::size_t>(row - 1);
    if (at == 0) epoch_ = r.loggedAt;
    const std::int64_t moment = r.loggedAt - epoch_;
    if (moment < std::numeric_limits<std::int32_t>::min() ||
        moment > std::numeric_limits<std::int32_t>::max() || r.value <= -countsLimit ||
        r.value >= countsLimit)
        throw std::out_of_range("reading out of range");
    moments_.push_back(static_cast<std::int32_t>(moment));
    codes_.push_back(r.value * 16 + (r.inHundredths() ? 8 : 0) + (r.isPh() ? 4 : 0) +
                     (r.inCelsius() ? 2 : 0) + (r.manual() ? 1 : 0));
    temperatures_.push_back(r.tempValue);
    keepChange(offsets_, at, r.utcOffset);
    keepChange(aheads_, at, r.instant - r.loggedAt);
    // Cell by cell: a view repaints a cell that changed, but the whole of
    // itself for a range.
    const int viewRow = static_cast<int>(row - 1);
    for (int c = 0; c < columns(); ++c) Q_EMIT dataChanged(index(viewRow, c), index(viewRow, c));
}

std::optional<Reading> LogGrid::reading(std::int64_t row) const
{
    if (row < 0 || row >= rows()) throw std::out_of_range("reading outside the grid");
    if (row == 0 || row > loggedRows()) return std::nullopt;
    return readingAt(static_cast<std::size_t>(row - 1));
}

std::size_t LogGrid::readReadings(std::int64_t first, std::span<Reading> out) const
{
    if (first < 1) throw std::out_of_range("reading outside the grid");
    const auto begin = static_cast<std::size_t>(first - 1);
    const std::size_t end = std::min(begin + out.size(), moments_.size());
    if (end <= begin) return 0;
    // The seldom-changing values are looked up once and followed along.
    const auto before = [](std::size_t i, const Change& c) {
        return i < static_cast<std::size_t>(c.fromIndex);
    };
    auto offset = std::upper_bound(offsets_.begin(), offsets_.end(), begin, before);
    auto ahead = std::upper_bound(aheads_.begin(), aheads_.end(), begin, before);
    for (std::size_t i = begin; i < end; ++i) {
        while (offset != offsets_.end() && static_cast<std::size_t>(offset->fromIndex) <= i) ++offset;
        while (ahead != aheads_.end() && static_cast<std::size_t>(ahead->fromIndex) <= i) ++ahead;
        Reading& r = out[i - begin];
        const std::int32_t code = codes_[i];
        r.loggedAt = epoch_ + moments_[i];
        r.utcOffset = static_cast<std::int32_t>(std::prev(offset)->value);
        r.instant = r.loggedAt + std::prev(ahead)->value;
        r.value = code >> 4;  // an arithmetic shift: negative counts stay negative
        r.resolution = (code & 8) != 0 ? Resolution::Hundredths : Resolution::Tenths;
        r.mode = (code & 4) != 0 ? MeasureMode::Ph : MeasureMode::Mv;
        r.unit = (code & 2) != 0 ? TempUnit::Celsius : TempUnit::Fahrenheit;
        r.compensation = (code & 1) != 0 ? Compensation::Manual : Compensation::Automatic;
        r.tempValue = temperatures_[i];
    }
    return end - begin;
}

Reading LogGrid::readingAt(std::size_t index) const
{
    Reading r;
    readReadings(static_cast<std::int64_t>(index) + 1, std::span(&r, 1));
    return r;
}

QString LogGrid::text(std::int64_t row, int col) const
{
    checkCell(row, col);
    if (row == 0) return headings_[col];
    if (row > loggedRows()) return {};
    return logtext::cellText(readingAt(static_cast<std::size_t>(row - 1)), row, col);
}

std::size_t LogGrid::storageBytes() const
{
    std::size_t bytes = moments_.capacity() * sizeof(std::int32_t) +
                        codes_.capacity() * sizeof(std::int32_t) +
                        temperatures_.capacity() * sizeof(std::int16_t) +
                        (offsets_.capacity() + aheads_.capacity()) * sizeof(Change);
    for (const QString& h : headings_) bytes += static_cast<std::size_t>(h.capacity()) * sizeof(QChar);
    return bytes;
}

int LogGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows() - 1);
}

int LogGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant LogGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= rows() || index.column() >= columns()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return text(index.row() + 1, index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(align_[index.column()] | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // Column 0 is the grid's fixed column.
            if (index.column() == 0) return QGuiApplication::palette().button();
            return {};
        default:
            return {};
    }
}

QVariant LogGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns()) return {};
    if (role == Qt::DisplayRole) return headings_[section];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(align_[section] | Qt::AlignVCenter);
    return {};
}

void LogGrid::keepChange(std::vector<Change>& changes, std::size_t index, std::int64_t value)
{
    if (changes.empty() || changes.back().value != value)
        changes.push_back({static_cast<std::int64_t>(index), value});
}

void LogGrid::dropReadingsFrom(std::size_t index)
{
    moments_.resize(std::min(index, moments_.size()));
    codes_.resize(moments_.size());
    temperatures_.resize(moments_.size());
    while (!offsets_.empty() && static_cast<std::size_t>(offsets_.back().fromIndex) >= index)
        offsets_.pop_back();
    while (!aheads_.empty() && static_cast<std::size_t>(aheads_.back().fromIndex) >= index)
        aheads_.pop_back();
}

void LogGrid::checkCell(std::int64_t row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= columns())
        throw std::out_of_range("cell outside the grid");
}

#include "acquisition/LogGrid.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {
constexpr int sizeBits = 16;
constexpr std::uint64_t maxRowBytes = (std::uint64_t{1} << sizeBits) - 1;
constexpr int defaultWidthTwips = 960;

QList<QByteArrayView> splitCells(QByteArrayView bytes)
{
    QList<QByteArrayView> cells;
    if (bytes.isEmpty()) return cells;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = bytes.indexOf('\x1f', from);
        if (at < 0) {
            cells.append(bytes.sliced(from));
            return cells;
        }
        cells.append(bytes.sliced(from, at - from));
        from = at + 1;
    }
}
}  // namespace

LogGrid::LogGrid(QObject* parent)
    : QAbstractTableModel(parent),
      rows_(designRows, 0),
      align_(designCols, Qt::AlignLeft),
      widths_(designCols, defaultWidthTwips)
{
}

void LogGrid::setFormatString(QStringView format)
{
    beginResetModel();
    const auto fields = format.split(u'|');
    align_.assign(fields.size(), Qt::AlignLeft);
    widths_.resize(fields.size(), defaultWidthTwips);
    // Texts of columns that no longer exist go with them.
    for (std::int64_t r = 1; r < Rows(); ++r) {
        const QList<QByteArrayView> cells = splitCells(rowBytes(r));
        if (cells.size() <= Cols()) continue;
        QByteArray kept;
        for (int c = 0; c < Cols(); ++c) {
            if (c) kept += cellSeparator;
            kept += cells[c];
        }
        storeRow(r, kept);
    }
    QByteArray heading;
    for (int c = 0; c < Cols(); ++c) {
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
        if (c) heading += cellSeparator;
        heading += field.toUtf8();
    }
    storeRow(0, heading);
    endResetModel();
}

void LogGrid::setColWidth(int col, int twips)
{
    checkCell(0, col);
    widths_[col] = twips;
    Q_EMIT colWidthChanged(col, twips);
}

int LogGrid::ColWidth(int col) const
{
    checkCell(0, col);
    return widths_[col];
}

void LogGrid::Clear()
{
    beginResetModel();
    std::fill(rows_.begin(), rows_.end(), 0);
    arena_.clear();
    arena_.squeeze();
    garbage_ = 0;
    instants_ = {};
    readings_ = {};
    temperatures_ = {};
    endResetModel();
}

void LogGrid::setTopRow(std::int64_t row)
{
    if (row < 1 || row >= Rows()) throw std::out_of_range("TopRow outside the grid");
    topRow_ = row;
    Q_EMIT topRowChanged(row);
}

void LogGrid::setRows(std::int64_t rows)
{
    if (rows < 1) throw std::out_of_range("a grid keeps its heading row");
    if (rows > std::int64_t{INT_MAX}) throw std::length_error("grid rows beyond the view's range");
    const std::int64_t old = Rows();
    // The views' rows are the grid's rows under the heading row, exactly.
    if (rows > old) {
        beginInsertRows({}, static_cast<int>(old - 1), static_cast<int>(rows - 2));
        rows_.resize(rows, 0);
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, static_cast<int>(rows - 1), static_cast<int>(old - 2));
        for (std::int64_t r = rows; r < old; ++r) storeRow(r, {});
        rows_.resize(rows);
        if (instants_.size() > static_cast<std::size_t>(rows)) {
            instants_.resize(rows);
            readings_.resize(rows);
            temperatures_.resize(rows);
        }
        endRemoveRows();
    }
}

std::int32_t RowRecord::temperatureTenths() const
{
    if (celsius) return tempValue;
    // 1.8 x tenths + 320 never ends in a half, so rounding gives the shown digits.
    return static_cast<std::int32_t>(std::lround(tempValue * 1.8 + 320));
}

void LogGrid::setRecord(std::int64_t row, const RowRecord& record)
{
    if (row < 1 || row >= Rows()) throw std::out_of_range("record outside the grid");
    if (record.readingDecimals > 2) throw std::invalid_argument("a reading has at most two decimals");
    if (instants_.empty()) epoch_ = record.instant;
    const std::int64_t instant = record.instant - epoch_;
    constexpr std::int64_t countsLimit = std::int64_t{1} << 27;
    if (instant <= noValue || instant > std::numeric_limits<std::int32_t>::max() ||
        record.readingCounts <= -countsLimit || record.readingCounts >= countsLimit)
        throw std::out_of_range("row record out of range");
    if (instants_.size() <= static_cast<std::size_t>(row)) {
        instants_.resize(row + 1, noValue);
        readings_.resize(row + 1, 0);
        temperatures_.resize(row + 1, 0);
    }
    instants_[row] = static_cast<std::int32_t>(instant);
    readings_[row] = record.readingCounts * 16 + record.readingDecimals * 4 +
                     (record.hasTemperature ? 2 : 0) + (record.celsius ? 1 : 0);
    temperatures_[row] = record.tempValue;
}

std::optional<RowRecord> LogGrid::record(std::int64_t row) const
{
    if (row < 0 || row >= Rows()) throw std::out_of_range("record outside the grid");
    RowRecord r;
    if (readRecords(row, std::span(&r, 1)) == 0) return std::nullopt;
    return r;
}

std::size_t LogGrid::readRecords(std::int64_t first, std::span<RowRecord> out) const
{
    if (first < 0) throw std::out_of_range("record outside the grid");
    const auto begin = static_cast<std::size_t>(first);
    const std::size_t end =
        std::min({begin + out.size(), instants_.size(), static_cast<std::size_t>(Rows())});
    for (std::size_t i = begin; i < end; ++i) {
        if (instants_[i] == noValue) return i - begin;
        RowRecord& r = out[i - begin];
        const std::int32_t code = readings_[i];
        r.instant = epoch_ + instants_[i];
        r.readingCounts = code >> 4;  // an arithmetic shift: negative counts stay negative
        r.readingDecimals = static_cast<std::uint8_t>((code >> 2) & 3);
        r.hasTemperature = (code & 2) != 0;
        r.celsius = (code & 1) != 0;
        r.tempValue = temperatures_[i];
    }
    return end > begin ? end - begin : 0;
}

Qt::Alignment LogGrid::ColAlignment(int col) const
{
    checkCell(0, col);
    return align_[col];
}

QString LogGrid::TextMatrix(std::int64_t row, int col) const
{
    checkCell(row, col);
    // Straight to the cell: the chart reads every row back when it replots.
    QByteArrayView bytes = rowBytes(row);
    for (int c = 0; c < col; ++c) {
        const qsizetype at = bytes.indexOf(cellSeparator);
        if (at < 0) return {};
        bytes = bytes.sliced(at + 1);
    }
    const qsizetype end = bytes.indexOf(cellSeparator);
    return QString::fromUtf8(end < 0 ? bytes : bytes.first(end));
}

void LogGrid::setTextMatrix(std::int64_t row, int col, QStringView text)
{
    checkCell(row, col);
    QList<QByteArrayView> cells = splitCells(rowBytes(row));
    QByteArray value = text.toUtf8();
    value.replace(cellSeparator, ' ');
    while (cells.size() <= col) cells.append(QByteArrayView());
    cells[col] = value;
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    QByteArray bytes;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c) bytes += cellSeparator;
        bytes += cells[c];
    }
    storeRow(row, bytes);
    if (row == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    else
        Q_EMIT dataChanged(index(static_cast<int>(row - 1), col), index(static_cast<int>(row - 1), col));
}

std::size_t LogGrid::storageBytes() const
{
    return rows_.capacity() * sizeof(RowRef) + static_cast<std::size_t>(arena_.capacity()) +
           instants_.capacity() * sizeof(std::int32_t) + readings_.capacity() * sizeof(std::int32_t) +
           temperatures_.capacity() * sizeof(std::int16_t);
}

int LogGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Rows() - 1);
}

int LogGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant LogGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= Rows()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return TextMatrix(index.row() + 1, index.column());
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
    if (orientation != Qt::Horizontal || section < 0 || section >= Cols()) return {};
    if (role == Qt::DisplayRole) return TextMatrix(0, section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(align_[section] | Qt::AlignVCenter);
    return {};
}

QByteArrayView LogGrid::rowBytes(std::int64_t row) const
{
    const RowRef ref = rows_[row];
    const auto size = static_cast<qsizetype>(ref & maxRowBytes);
    if (size == 0) return {};
    return QByteArrayView(arena_.constData() + (ref >> sizeBits), size);
}

void LogGrid::checkCell(std::int64_t row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        throw std::out_of_range("cell outside the grid");
}

void LogGrid::storeRow(std::int64_t row, const QByteArray& bytes)
{
    if (static_cast<std::uint64_t>(bytes.size()) > maxRowBytes) throw std::length_error("row text too long");
    const RowRef old = rows_[row];
    const std::uint64_t oldOffset = old >> sizeBits;
    const std::uint64_t oldSize = old & maxRowBytes;
    if (oldSize != 0 && oldOffset + oldSize == static_cast<std::uint64_t>(arena_.size())) {
        // The row is the arena's last: rewrite it in place (the log's usual case).
        arena_.truncate(static_cast<qsizetype>(oldOffset));
    } else {
        garbage_ += oldSize;
    }
    if (bytes.isEmpty()) {
        rows_[row] = 0;
    } else {
        rows_[row] = (static_cast<std::uint64_t>(arena_.size()) << sizeBits) |
                     static_cast<std::uint64_t>(bytes.size());
        // Grown by a quarter at a time rather than doubled: a million rows
        // leave less unused room behind.
        const qsizetype needed = arena_.size() + bytes.size();
        if (needed > arena_.capacity())
            arena_.reserve(std::max(needed, arena_.size() + arena_.size() / 4 + 4096));
        arena_ += bytes;
    }
    if (garbage_ > 64 * 1024 && garbage_ * 2 > static_cast<std::size_t>(arena_.size())) compact();
}

void LogGrid::compact()
{
    QByteArray packed;
    packed.reserve(arena_.size() - static_cast<qsizetype>(garbage_));
    for (RowRef& ref : rows_) {
        const std::uint64_t size = ref & maxRowBytes;
        if (size == 0) continue;
        const auto offset = static_cast<qsizetype>(ref >> sizeBits);
        ref = (static_cast<std::uint64_t>(packed.size()) << sizeBits) | size;
        packed.append(arena_.constData() + offset, static_cast<qsizetype>(size));
    }
    arena_ = std::move(packed);
    garbage_ = 0;
}

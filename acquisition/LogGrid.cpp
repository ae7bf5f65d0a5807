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
    readings_.dropFrom(0);
    readings_.shrink();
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
        if (loggedRows() >= rows) readings_.dropFrom(static_cast<std::size_t>(rows - 1));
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
    readings_.append(r);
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
    return readings_.read(static_cast<std::size_t>(first - 1), out);
}

Reading LogGrid::readingAt(std::size_t index) const
{
    return readings_.at(index);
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
    std::size_t bytes = readings_.storageBytes();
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

void LogGrid::checkCell(std::int64_t row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= columns())
        throw std::out_of_range("cell outside the grid");
}

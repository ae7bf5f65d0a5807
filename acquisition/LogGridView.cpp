#include "acquisition/LogGridView.h"

#include "acquisition/LogCopy.h"
#include "acquisition/LogGrid.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {
int clampedToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// A scroll bar that repaints only what looks different: a long log grows by
// a row a reading, which moves neither the slider at its least length nor its
// place at the end, and a shorter one only moves the slider.
class LogScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    // A new reading changes the range, then the value: what it looks like is
    // settled once both are done.
    void sliderChange(SliderChange) override
    {
        if (settling_) return;
        settling_ = true;
        QMetaObject::invokeMethod(this, &LogScrollBar::settle, Qt::QueuedConnection);
    }

private:
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool empty = false;
        bool operator==(const Look&) const = default;
    };

    void settle()
    {
        settling_ = false;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const Look now{
            style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum(), minimum() == maximum()};
        const std::optional<Look> before = std::exchange(shown_, now);
        if (before == now) return;
        // Only the slider moved: its old and new place, with the style's edge
        // around them, are all that changed.
        if (before && before->atMinimum == now.atMinimum && before->atMaximum == now.atMaximum &&
            before->empty == now.empty) {
            repaintInBands(before->slider.united(now.slider).adjusted(-2, -2, 2, 2));
            return;
        }
        update();
    }

    // Qt's raster engine hands every fill 96 lines tall or more to its pool of
    // threads: while a run is young each reading moves a long slider, and its
    // repaint woke three threads or more. Repainted at once band by band, 64
    // lines at most, each fill stays on this thread.
    void repaintInBands(const QRect& changed)
    {
        constexpr int band = 64;
        if (changed.height() <= band || !isVisible()) {
            update(changed);
            return;
        }
        for (int top = changed.top(); top <= changed.bottom(); top += band)
            repaint(QRect(changed.left(), top, changed.width(), std::min(band, changed.bottom() + 1 - top)));
    }

    std::optional<Look> shown_;
    bool settling_ = false;
};
}  // namespace

LogGridView::LogGridView(LogGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid)
{
    setModel(&grid);
    setVerticalScrollBar(new LogScrollBar(Qt::Vertical, this));
    verticalHeader()->hide();
    // Rows of one height, never resized one by one: the view places them by arithmetic.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowsToFont();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Rows are selected whole, as many as wanted, to be copied.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab moves on to the next control
    // Scroll per item, so the scroll bar's value is the first row in view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    // The table's own layout once, with the vertical header hidden: it hides
    // the corner button, which updateGeometries below never shows.
    QTableView::updateGeometries();
    connect(&grid, &LogGrid::columnWidthChanged, this,
            [this](int col, int twips) { setColumnWidth(col, scale_.pixels(twips)); });
    connect(&grid, &LogGrid::modelReset, this, &LogGridView::applyWidths);
    connect(&grid, &LogGrid::topRowChanged, this, &LogGridView::scrollToTopRow);
    connect(&grid, &LogGrid::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        appendedFrom_ = appendedFrom_ ? std::min(*appendedFrom_, first) : first;
    });
    connect(&grid, &LogGrid::modelReset, this, [this] { reshaped_ = true; });
    connect(&grid, &LogGrid::layoutChanged, this, [this] { reshaped_ = true; });
    connect(&grid, &LogGrid::rowsRemoved, this, [this] { reshaped_ = true; });
    connect(&grid, &LogGrid::columnsInserted, this, [this] { reshaped_ = true; });
    connect(&grid, &LogGrid::columnsRemoved, this, [this] { reshaped_ = true; });
    applyWidths();
}

LogGridView::~LogGridView()
{
    if (stopCopy_) *stopCopy_ = true;
    if (copying_.joinable()) copying_.join();
}

void LogGridView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LogGridView::copySelection()
{
    // The selected rows in order, each once, as spans of the log's rows.
    std::vector<logcopy::RowSpan> spans;
    if (selectionModel())
        for (const QItemSelectionRange& range : selectionModel()->selection())
            spans.push_back({std::int64_t{range.top()} + 1, std::int64_t{range.bottom()} + 1});
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<logcopy::RowSpan> merged;
    for (const logcopy::RowSpan& span : spans) {
        if (!merged.empty() && span.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, span.last);
        else
            merged.push_back(span);
    }
    if (merged.empty()) return;
    QStringList headings;
    for (int c = 0; c < grid_.columns(); ++c) headings.append(grid_.text(0, c));

    // A copy still being made gives way to this one.
    if (stopCopy_) *stopCopy_ = true;
    if (copying_.joinable()) copying_.join();
    stopCopy_ = std::make_shared<std::atomic<bool>>(false);
    copying_ = std::thread([this, headings, readings = grid_.readings(), merged, stop = stopCopy_] {
        QString text = logcopy::tabSeparated(headings, readings, merged, stop.get());
        if (*stop) return;
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text)] {
                QGuiApplication::clipboard()->setText(text);
                Q_EMIT copied();
            },
            Qt::QueuedConnection);
    });
}

void LogGridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowsToFont();
}

void LogGridView::fitRowsToFont()
{
    // The heading row in the grid's font; rows as tight as the text allows, so
    // ten rows fit under the heading row.
    horizontalHeader()->setFont(font());
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
    horizontalHeader()->setFixedHeight(fontMetrics().height() + 4);
}

void LogGridView::setScale(const LayoutScale& scale)
{
    scale_ = scale;
    applyWidths();
}

void LogGridView::applyWidths()
{
    for (int c = 0; c < grid_.columns(); ++c) setColumnWidth(c, scale_.pixels(grid_.columnWidth(c)));
}

void LogGridView::scrollToTopRow(std::int64_t row)
{
    // Rows added just before are laid out now, not after the scroll: the
    // scroll then carries their repaint along, and the view paints once.
    executeDelayedItemsLayout();
    updateGeometries();  // the scroll range must know of rows added just before
    verticalScrollBar()->setValue(static_cast<int>(row - 1));
}

int LogGridView::rowPixels() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

int LogGridView::offsetOfScrollValue() const
{
    const QScrollBar& bar = *verticalScrollBar();
    if (bar.maximum() > 0 && bar.value() == bar.maximum() && model()) {
        const std::int64_t length = std::int64_t{model()->rowCount(rootIndex())} * rowPixels();
        return clampedToInt(length - viewport()->height());
    }
    return clampedToInt(std::int64_t{bar.value()} * rowPixels());
}

QRect LogGridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        isColumnHidden(index.column()))
        return {};
    const_cast<LogGridView*>(this)->executeDelayedItemsLayout();
    const int grid = showGrid() ? 1 : 0;
    const int y = clampedToInt(std::int64_t{index.row()} * rowPixels() - verticalHeader()->offset());
    return {columnViewportPosition(index.column()), y, columnWidth(index.column()) - grid,
            rowPixels() - grid};
}

QModelIndex LogGridView::indexAt(const QPoint& point) const
{
    if (!model()) return {};
    const_cast<LogGridView*>(this)->executeDelayedItemsLayout();
    const std::int64_t y = std::int64_t{point.y()} + verticalHeader()->offset();
    if (y < 0) return {};
    const std::int64_t row = y / rowPixels();
    const int col = columnAt(point.x());
    if (row >= model()->rowCount(rootIndex()) || col < 0) return {};
    return model()->index(static_cast<int>(row), col, rootIndex());
}

void LogGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, 0);  // the columns as the table scrolls them
    if (dy == 0) return;
    const int before = verticalHeader()->offset();
    verticalHeader()->setOffset(offsetOfScrollValue());
    const int moved = before - verticalHeader()->offset();
    // The rows still in view move as they are; only the rows coming in are
    // painted (a new reading scrolls the log by one row), and the row under
    // the pointer, whose highlight does not move with it.
    if (std::abs(moved) >= viewport()->height()) {
        viewport()->update();
        return;
    }
    viewport()->scroll(0, moved);
    if (hover_) {
        const QRect row(0, hover_->y() - rowPixels(), viewport()->width(), 2 * rowPixels());
        viewport()->update(row.united(row.translated(0, moved)));
    }
}

void LogGridView::doItemsLayout()
{
    const std::optional<int> appended = std::exchange(appendedFrom_, std::nullopt);
    const bool reshaped = std::exchange(reshaped_, false);
    if (!appended || reshaped) {
        QTableView::doItemsLayout();  // lays out and repaints the whole viewport
        return;
    }
    // Rows were only added at the end: the rows above them stay as they are.
    updateGeometries();
    const std::int64_t top = std::int64_t{*appended} * rowPixels() - verticalHeader()->offset();
    if (top < viewport()->height())
        viewport()->update(QRect(0, clampedToInt(std::max<std::int64_t>(0, top)), viewport()->width(),
                                 viewport()->height()));
}

void LogGridView::updateGeometries()
{
    // What QTableView lays out, for a hidden vertical header, rows of one
    // height and scrolling per item.
    if (layingOut_) return;
    const QScopedValueRollback<bool> once(layingOut_, true);
    QHeaderView& columns = *horizontalHeader();
    int headingHeight = 0;
    // The heading row's height is fixed to the font; its size hint, which
    // measures every heading's text, is asked only of a heading that is not.
    if (!columns.isHidden())
        headingHeight = columns.minimumHeight() == columns.maximumHeight()
                            ? columns.minimumHeight()
                            : std::min(std::max(columns.minimumHeight(), columns.sizeHint().height()),
                                       columns.maximumHeight());
    setViewportMargins(0, headingHeight, 0, 0);
    const QRect area = viewport()->geometry();
    verticalHeader()->setGeometry(isRightToLeft() ? area.right() + 1 : area.left(), area.top(), 0,
                                  area.height());
    columns.setGeometry(area.left(), area.top() - headingHeight, area.width(), headingHeight);
    if (columns.isHidden()) QMetaObject::invokeMethod(&columns, "updateGeometries");

    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    QSize shown = viewport()->size();
    const QSize most = maximumViewportSize();
    if (most.width() >= columns.length() && most.height() >= std::int64_t{rows} * rowPixels()) shown = most;

    int columnsInView = 0;
    for (int width = 0, v = columns.count() - 1; v >= 0; --v) {
        const int logical = columns.logicalIndex(v);
        if (columns.isSectionHidden(logical)) continue;
        width += columns.sectionSize(logical);
        if (width > shown.width()) break;
        ++columnsInView;
    }
    columnsInView = std::max(columnsInView, 1);
    const int shownColumns = columns.count() - columns.hiddenSectionCount();
    horizontalScrollBar()->setRange(0, shownColumns - columnsInView);
    horizontalScrollBar()->setPageStep(columnsInView);
    horizontalScrollBar()->setSingleStep(1);
    if (columnsInView >= shownColumns) columns.setOffset(0);

    const int rowsInView = std::max(1, std::min(rows, shown.height() / rowPixels()));
    verticalScrollBar()->setRange(0, std::max(0, rows - rowsInView));
    verticalScrollBar()->setPageStep(rowsInView);
    verticalScrollBar()->setSingleStep(1);
    verticalHeader()->setOffset(rowsInView >= rows ? 0 : offsetOfScrollValue());

    QAbstractItemView::updateGeometries();
}

bool LogGridView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            hover_ = static_cast<QHoverEvent*>(event)->position().toPoint();
            break;
        case QEvent::HoverLeave:
            hover_.reset();
            break;
        default:
            break;
    }
    return QTableView::viewportEvent(event);
}

void LogGridView::paintEvent(QPaintEvent* event)
{
    // QTableView's painting of the cells and the grid, with the rows in view
    // found by arithmetic.
    QPainter painter(viewport());
    const QAbstractItemModel* const log = model();
    const QHeaderView& columns = *horizontalHeader();
    const int rows = log ? log->rowCount(rootIndex()) : 0;
    if (rows == 0 || columns.count() == 0) return;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int line = showGrid() ? 1 : 0;
    const QPen gridPen(QColor::fromRgba(static_cast<QRgb>(
                           style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))),
                       1, gridStyle());
    const bool leftLine = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this) != 0;
    const bool rightToLeft = isRightToLeft();
    const int height = rowPixels();
    const int offset = verticalHeader()->offset();
    const int rowsEnd = clampedToInt(std::int64_t{rows} * height - offset - 1);
    const int columnsEnd = columns.length() - columns.offset() - (rightToLeft ? 0 : 1);
    const auto rowAtY = [&](int y) { return static_cast<int>((std::int64_t{y} + offset) / height); };
    const QModelIndex hovered = hover_ ? indexAt(*hover_) : QModelIndex();

    const int firstRow = std::max(0, rowAtY(0));
    const int lastRow = std::min(rows - 1, rowAtY(viewport()->height()));
    const int cols = columns.count();
    std::vector<bool> drawn(static_cast<std::size_t>(std::max(0, lastRow - firstRow + 1)) * cols);

    for (QRect dirty : event->region()) {
        dirty.setBottom(std::min(dirty.bottom(), rowsEnd));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - columnsEnd));
        else
            dirty.setRight(std::min(dirty.right(), columnsEnd));
        if (!dirty.isValid()) continue;
        int left = columns.visualIndexAt(dirty.left());
        int right = columns.visualIndexAt(dirty.right());
        if (rightToLeft) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = cols - 1;
        const int top = std::max(firstRow, rowAtY(dirty.top()));
        const int bottom = std::min(lastRow, rowAtY(dirty.bottom()));
        if (top > bottom) continue;

        for (int row = top; row <= bottom; ++row) {
            const int y = clampedToInt(std::int64_t{row} * height - offset);
            if (alternatingRowColors())
                option.features.setFlag(QStyleOptionViewItem::Alternate, (row & 1) != 0);
            for (int v = left; v <= right; ++v) {
                const std::size_t bit = static_cast<std::size_t>(row - firstRow) * cols + v;
                if (drawn[bit]) continue;
                drawn[bit] = true;
                const int col = columns.logicalIndex(v);
                if (columns.isSectionHidden(col)) continue;
                const QModelIndex index = log->index(row, col, rootIndex());
                if (!index.isValid()) continue;
                option.rect = QRect(columnViewportPosition(col) + (line && rightToLeft ? 1 : 0), y,
                                    columnWidth(col) - line, height - line);
                paintCell(painter, option, index, hovered);
            }
        }

        if (line == 0) continue;
        const QPen old = painter.pen();
        painter.setPen(gridPen);
        for (int row = top; row <= bottom; ++row) {
            const int y = clampedToInt(std::int64_t{row} * height - offset + height - line);
            painter.drawLine(QLineF(dirty.left(), y, dirty.right(), y).translated(0.5, 0.5));
        }
        for (int v = left; v <= right; ++v) {
            const int col = columns.logicalIndex(v);
            if (columns.isSectionHidden(col)) continue;
            const int x = columnViewportPosition(col) + (rightToLeft ? 0 : columnWidth(col) - line);
            painter.drawLine(QLineF(x, dirty.top(), x, dirty.bottom()).translated(0.5, 0.5));
        }
        if (leftLine && columns.isHidden()) {
            const int y = clampedToInt(std::int64_t{top} * height - offset);
            if (y == dirty.top()) painter.drawLine(dirty.left(), y, dirty.right(), y);
        }
        if (leftLine) {  // the vertical header is hidden
            const int col = columns.logicalIndex(left);
            if (!columns.isSectionHidden(col)) {
                const int x = columnViewportPosition(col) + (rightToLeft ? columnWidth(left) - 1 : 0);
                if (x == (rightToLeft ? dirty.right() : dirty.left()))
                    painter.drawLine(x, dirty.top(), x, dirty.bottom());
            }
        }
        painter.setPen(old);
    }
}

void LogGridView::paintCell(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index,
                            const QModelIndex& hovered) const
{
    if (selectionModel() && selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == hovered) option.state |= QStyle::State_MouseOver;
    if (option.state & QStyle::State_Enabled) {
        const bool enabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
        if (!enabled) option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (index == currentIndex() && (hasFocus() || viewport()->hasFocus()))
        option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
    itemDelegateForIndex(index)->paint(&painter, option, index);
}

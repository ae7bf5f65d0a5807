#include "acquisition/LogGridView.h"

#include "acquisition/LogGrid.h"
#include "base/Twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

LogGridView::LogGridView(LogGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid)
{
    setModel(&grid);
    verticalHeader()->hide();
    // Rows of one height let the view place a million rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    fitRowsToFont();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab moves on to the next control
    // Scroll per item, so the scroll bar's value is the first row in view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    connect(&grid, &LogGrid::colWidthChanged, this,
            [this](int col, int twips) { setColumnWidth(col, twipsToPixels(twips)); });
    connect(&grid, &LogGrid::modelReset, this, &LogGridView::applyWidths);
    connect(&grid, &LogGrid::topRowChanged, this, &LogGridView::scrollToTopRow);
    applyWidths();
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

void LogGridView::applyWidths()
{
    for (int c = 0; c < grid_.Cols(); ++c) setColumnWidth(c, twipsToPixels(grid_.ColWidth(c)));
}

void LogGridView::scrollToTopRow(std::int64_t row)
{
    updateGeometries();  // the scroll range must know of rows added just before
    verticalScrollBar()->setValue(static_cast<int>(row - 1));
}

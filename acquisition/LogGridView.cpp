#include "acquisition/LogGridView.h"

#include "acquisition/LogGrid.h"
#include "shell/Twips.h"

#include <QHeaderView>
#include <QScrollBar>

LogGridView::LogGridView(LogGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid)
{
    setModel(&grid);
    verticalHeader()->hide();
    // Rows of one height let the view place a million rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Scroll per item, so the scroll bar's value is the first row in view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    connect(&grid, &LogGrid::colWidthChanged, this,
            [this](int col, int twips) { setColumnWidth(col, twipsToPixels(twips)); });
    connect(&grid, &LogGrid::modelReset, this, &LogGridView::applyWidths);
    connect(&grid, &LogGrid::topRowChanged, this, &LogGridView::scrollToTopRow);
    applyWidths();
}

void LogGridView::applyWidths()
{
    for (int c = 0; c < grid_.Cols(); ++c) setColumnWidth(c, twipsToPixels(grid_.ColWidth(c)));
}

void LogGridView::scrollToTopRow(std::int64_t row)
{
    updateGeometries();  // the range must know of rows added just before
    verticalScrollBar()->setValue(static_cast<int>(row - 1));
}

#pragma once
// Shows a LogGrid: row 0 as the heading row, column widths in twips, and
// TopRow as the first row in view.
//
// Every row is one height, so the rows are placed by arithmetic: where a row
// lies, which row is at a point, the scroll range and the painting of the rows
// in view cost the same at a million rows as at ten. (QTableView asks its
// vertical header, which lays every row out anew after each added row.) The
// hidden vertical header still holds the rows and follows the scroll position,
// so the table's own keyboard, selection and accessibility work unchanged.

#include "base/LayoutScale.h"

#include <QTableView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

class LogGrid;

class LogGridView : public QTableView {
    Q_OBJECT
public:
    explicit LogGridView(LogGrid& grid, QWidget* parent = nullptr);

    // The column widths' twips at another scale (the window shrunk to fit its
    // screen); the rows follow the font.
    void setScale(const LayoutScale& scale);

    // Ctrl+C: the selected rows, with the headings, tab-separated on the
    // clipboard (LogCopy). The text is made off the window's thread, from a
    // copy of the readings, so a million rows hold up no tick; copied() says
    // when it is there. Selecting changes no row.
    void copySelection();
    ~LogGridView() override;

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

Q_SIGNALS:
    void copied();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;

private:
    void fitRowsToFont();
    void applyWidths();
    void scrollToTopRow(std::int64_t row);
    int rowPixels() const;
    // The vertical offset the scroll bar's value stands for: the top of that
    // row, or at the end of the range the last row against the bottom.
    int offsetOfScrollValue() const;
    void paintCell(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index,
                   const QModelIndex& hovered) const;

    LogGrid& grid_;
    LayoutScale scale_;
    std::thread copying_;
    std::shared_ptr<std::atomic<bool>> stopCopy_;
    std::optional<QPoint> hover_;  // the pointer in the viewport
    // Since the last layout: the first of the rows added at the end, and
    // whether anything else changed the grid's shape.
    std::optional<int> appendedFrom_;
    bool reshaped_ = false;
    bool layingOut_ = false;
};

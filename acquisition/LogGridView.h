#pragma once
// Shows a LogGrid: row 0 as the heading row, column widths in twips, and
// TopRow as the first row in view.

#include <QTableView>

#include <cstdint>

class LogGrid;

class LogGridView : public QTableView {
    Q_OBJECT
public:
    explicit LogGridView(LogGrid& grid, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitRowsToFont();
    void applyWidths();
    void scrollToTopRow(std::int64_t row);

    LogGrid& grid_;
};

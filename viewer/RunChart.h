#pragma once
// One run's chart in the Runs window, drawn as the report draws it (RunPlot):
// the reading in red against a Y axis fitted to what is in view (or the meter's
// full range), the temperature in blue on its own axis, the limits dashed, time
// on a clock axis across days; a step longer than a gap is a break. Zoom and pan
// with the wheel, a drag, and the keys + - Left Right Home; the pointer over it
// shows the nearest reading. A paint costs the
// plot's pixel columns, not the run's rows (RunTrace), and its lines are drawn
// as separate segments, which the raster engine draws in time that grows with
// them alone.

#include "viewer/GapRule.h"
#include "viewer/JournalReader.h"
#include "viewer/RunPlot.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class RunChart : public QWidget {
    Q_OBJECT
public:
    explicit RunChart(QWidget* parent = nullptr);

    // The run to draw (null: none) and when a step between its readings is a gap.
    // The view goes to the whole run.
    void setRun(std::shared_ptr<const JournalRun> run, GapRule gaps);
    // The run has new rows: a view that showed its end follows it.
    void runGrew(std::shared_ptr<const JournalRun> run, GapRule gaps);
    // The meter's full range (pH -1 to 15, mV -2000 to 2000) instead of the fitted axis.
    void setFullRange(bool full);
    // The limits in force over the run, drawn as dashed lines.
    void setLimits(std::vector<PlotLimit> limits);
    bool fullRange() const { return fullRange_; }

    double viewFrom() const { return from_; }
    double viewTo() const { return to_; }
    // Narrows (factor < 1) or widens the view about a point given as a fraction of its width.
    void zoom(double factor, double about = 0.5);
    // Moves the view by a fraction of its width, right for positive.
    void pan(double fraction);
    // The whole run in view.
    void showAll();
    // The reading nearest the pointer's place on the time axis (in view), or none.
    std::optional<std::size_t> hoveredRow() const { return hovered_; }
    // Its value, temperature and instant, as shown above the plot: empty for none.
    QString hoverText() const;

Q_SIGNALS:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF plotArea() const;
    PlotLook look() const;
    void setView(double from, double to);
    void describe();
    std::optional<std::size_t> nearestReading(double x) const;
    void setHovered(std::optional<std::size_t> row);

    std::shared_ptr<const JournalRun> run_;
    GapRule gap_;
    std::vector<PlotLimit> limits_;
    double from_ = 0;  // the view, seconds since the epoch
    double to_ = 1;
    double shownEnd_ = 0;  // the newest reading's instant when the run last grew
    bool fullRange_ = false;
    bool dragging_ = false;
    double dragX_ = 0;
    double dragFrom_ = 0;
    std::optional<std::size_t> hovered_;  // the reading under the pointer
};

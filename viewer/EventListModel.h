#pragma once
// A run's events as a table for the Runs window: No., At, Event, Details, Readings.

#include "viewer/RunRecord.h"

#include <QAbstractTableModel>

#include <vector>

class EventListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, At, Event, Details, Readings, ColumnCount };

    explicit EventListModel(QObject* parent = nullptr);

    void setEvents(std::vector<RecordedEvent> events);
    const std::vector<RecordedEvent>& events() const { return events_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<RecordedEvent> events_;
};

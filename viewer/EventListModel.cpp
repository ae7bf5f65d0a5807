#include "viewer/EventListModel.h"

#include "viewer/RunTexts.h"

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent) {}

void EventListModel::setEvents(std::vector<RecordedEvent> events)
{
    beginResetModel();
    events_ = std::move(events);
    endResetModel();
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(events_.size());
}

int EventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const RecordedEvent& e = events_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Number || index.column() == Readings ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case Number:
            return QString::number(e.number);
        case At:
            return runtext::instantText(e.at, e.offset);
        case Event:
            return e.name;
        case Details:
            return e.details;
        case Readings:
            return QString::number(e.readings);
        default:
            return {};
    }
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const std::array<QString, ColumnCount> names{u"No."_qs, u"At"_qs, u"Event"_qs, u"Details"_qs,
                                                        u"Readings"_qs};
    return section >= 0 && section < ColumnCount ? names[static_cast<std::size_t>(section)] : QVariant();
}

#pragma once
// The list of runs for a table view: one row per journal, newest first, the run
// being logged on top and marked "running". Columns: Start (the run's start as
// its file's name says, else its first reading), End, Mode, Readings, Duration,
// Device, File.

#include "viewer/RunIndex.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>

class RunListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Start, End, Mode, Readings, Duration, Device, File, ColumnCount };

    explicit RunListModel(QObject* parent = nullptr);

    // The runs of the folder as the index found them (it reads the files, off
    // the window's thread); the live run goes on top.
    void setRuns(std::vector<RunSummary> runs);
    // The journal the program is writing now and the device its readings come from
    // now (earlier runs name theirs in their journals); empty when none.
    void setLive(const QString& path, const QString& device);
    // The live run's row summed up again; false when it is not in the list.
    bool setLiveSummary(const RunSummary& summary);
    const QString& livePath() const { return livePath_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const RunSummary& run(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The row of a journal, or -1.
    int rowOf(const QString& path) const;
    bool isLive(int row) const;
    // The run's start as its journal's name says it (seconds since the epoch), where the
    // name gives one no later than the first reading and at most a day before it.
    static std::optional<std::int64_t> namedStart(const RunSummary& run);

private:
    QString text(const RunSummary& run, int column, bool live) const;

    std::vector<RunSummary> rows_;
    QString livePath_;
    QString liveDevice_;
};

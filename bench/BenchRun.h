#pragma once
// The run a benchmark measures: a logger started up with a fake clock and no
// meter, its journal on a RAM disk where there is one (so putting rows on the
// disk costs the set-up nothing), logging readings as a sampling moment does.

#include "acquisition/Logger.h"
#include "bench/BenchDialogs.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

class BenchRun {
public:
    explicit BenchRun(const QDateTime& start) : clock(start)
    {
        if (!data.isValid()) throw std::runtime_error("no folder for the journal");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        logger.start();
    }
    // At `at`, the reading is logged.
    void log(const QDateTime& at, const Reading& reading)
    {
        clock.set(at);
        logger.log(reading);
    }

    QTemporaryDir data{(QDir(u"/dev/shm"_qs).exists() ? u"/dev/shm"_qs : QDir::tempPath()) +
                       u"/varnel-bench-XXXXXX"_qs};
    FakeClock clock;
    BenchDialogs dialogs;
    Logger logger{clock, dialogs};
};

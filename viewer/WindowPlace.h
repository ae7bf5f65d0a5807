#pragma once
// Where a window was left: its size and its splitter, kept between starts in the
// program's settings file (Varnel.ini in the user's configuration folder). The
// file is read and written off the window's thread, as every file of the Runs
// window is; the window takes the place once it has come back.

#include "viewer/Background.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <optional>

class WindowPlace : public QObject {
    Q_OBJECT
public:
    struct Place {
        QSize size;
        QByteArray splitter;  // QSplitter::saveState()
    };

    // The place of the window called `name` in the settings.
    explicit WindowPlace(QString name, QObject* parent = nullptr);

    // Reads the place: loaded(), with nothing when none was kept.
    void load();
    // Keeps `place`, replacing what was kept.
    void save(const Place& place);
    // Waits for a save under way, until `deadline` at most.
    void settle(std::chrono::steady_clock::time_point deadline) { jobs_.settle(deadline); }

    // The settings file.
    static QString file();

Q_SIGNALS:
    void loaded(const std::optional<WindowPlace::Place>& place);

private:
    Background jobs_;
    QString name_;
};

// The size a window opens at on a screen whose free area is `available`: the
// size it wants, shrunk to fit with room for its frame.
QSize fittedSize(QSize wanted, const QRect& available);

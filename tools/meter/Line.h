#pragma once
// The virtual meter's end of the serial line: the master side of a fresh
// pseudo-terminal pair (the program under test opens the slave), or a real
// device. A symlink can give the line one name across pulled cables.

#include "base/Error.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class Line {
public:
    enum class Sent { Yes, NobodyListening, Full, Failed };

    // device empty: pseudo-terminals. link empty: no symlink.
    Line(QString device, QString link);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Opens a new pair (or the device) and points the link at it; why not
    // when it cannot.
    std::optional<Error> open();
    // The cable is pulled: the pair goes away and the link with it. A device
    // stays open (it cannot vanish), and sending is the caller's to stop.
    void pull();

    // The slave's path (or the device).
    QString path() const { return path_; }
    // The name a program should open: the link when there is one.
    QString name() const { return link_.isEmpty() ? path_ : link_; }
    bool usesDevice() const { return !device_.isEmpty(); }

    // Writes bytes without waiting. On a pseudo-terminal nobody has open, the
    // bytes are dropped, as a real line drops what nobody listens to.
    Sent send(QByteArrayView bytes);

private:
    std::optional<Error> openPseudoTerminal();
    std::optional<Error> openDevice();
    std::optional<Error> pointLink();
    void removeLink();
    void closeFd();

    QString device_;
    QString link_;
    QString path_;
    int fd_ = -1;
    bool linked_ = false;  // the link is ours to re-point and remove
};

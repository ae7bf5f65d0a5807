#pragma once
// A pseudo-terminal pair for the tests: the program opens the slave side as its
// serial device, the test writes what a meter would send to the master side.
// Under Wine the pair lives on the Linux side (tests/support/wine/host.py) and
// the slave is reached as a COMn that ComDevices maps to it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class Pty {
public:
    // Raw: bytes pass unchanged from the start. Terminal: the system's default
    // line (canonical input, echo, XON/XOFF), as a real port may be left by
    // another program; whoever opens the slave must set it up itself.
    enum class Line { Raw, Terminal };

    explicit Pty(Line line = Line::Raw);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    QString slavePath() const { return slavePath_; }
    // Writes all of data to the line; false once the master side is closed.
    bool write(QByteArrayView data);
#ifndef Q_OS_WIN
    // Writes what the line takes now, without waiting: a line nobody reads
    // fills up, and then the rest is dropped, as on a real line. False when
    // not all of data went.
    bool offer(QByteArrayView data);
    // Whatever the slave side has sent (or echoed) so far, without waiting.
    QByteArray readSent();
#endif
    // How many written bytes the line holds that the program has not read yet.
    int queued() const;
    // The far end goes away, as when a cable is pulled.
    void closeMaster();

private:
#ifdef Q_OS_WIN
    // One message to the Linux side; its answer (four bytes for a count).
    QByteArray send(char kind, QByteArrayView data = {}) const;
    QString folder_;
    void* in_ = nullptr;
    void* ack_ = nullptr;
#else
    int master_ = -1;
    int peer_ = -1;  // a slave side of our own, opened before the program locks the line
#endif
    QString slavePath_;
};

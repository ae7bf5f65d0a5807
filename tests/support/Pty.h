#pragma once
// A pseudo-terminal pair for the tests: the program opens the slave side as its
// serial device, the test writes what a meter would send to the master side.

#include <QByteArrayView>
#include <QString>

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    QString slavePath() const { return slavePath_; }
    // Writes all of data to the line; false once the master side is closed.
    bool write(QByteArrayView data);
    // The far end goes away, as when a cable is pulled.
    void closeMaster();

private:
    int master_ = -1;
    QString slavePath_;
};

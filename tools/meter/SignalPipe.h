#pragma once
// POSIX signals delivered as Qt signals on the event loop: a handler can do
// nothing but write a byte, so the byte goes down a pipe and is read here.

#include <QObject>
#include <QSocketNotifier>

#include <initializer_list>
#include <memory>
#include <vector>

class SignalPipe : public QObject {
    Q_OBJECT
public:
    // Catches these signals for as long as the object lives (one per process).
    explicit SignalPipe(std::initializer_list<int> signals, QObject* parent = nullptr);
    ~SignalPipe() override;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

Q_SIGNALS:
    void caught(int signo);

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<int> signals_;
};

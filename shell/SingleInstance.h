#pragma once
// One Varnel per session: the first start listens, and a later one hands what
// it was asked to open over to it and ends, so no second logger reaches for the
// meter's port. On Linux a lock and a Unix-domain socket in the user's runtime
// folder, on Windows a mutex of the session and a message-only window. Both are
// named after the journal folder too: a program with a data folder of its own
// (a test's) is a Varnel of its own.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a start asks of the running Varnel: its window, the Runs window, a journal there.
    struct Request {
        bool runs = false;
        QString journal;
        friend bool operator==(const Request&, const Request&) = default;
    };

    explicit SingleInstance(const QString& journalFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True: this is the running Varnel now, and it listens for later starts.
    // False: another one runs.
    bool claim();
    // Hands the request to the running Varnel and waits for it to take it;
    // false when none did within `timeoutMs`. Touches no Qt object: it may
    // run on any thread.
    bool handOver(const Request& request, int timeoutMs = 5000);

    // The request as it travels, and back; nothing for bytes that are no request.
    static QByteArray encode(const Request& request);
    static std::optional<Request> decode(const QByteArray& bytes);

Q_SIGNALS:
    // A later start asked for this.
    void requested(const SingleInstance::Request& request);

private:
    struct Native;
    // Where the running Varnel of this session and journal folder is found.
    QString name() const;

    QString key_;
    std::unique_ptr<Native> native_;
};

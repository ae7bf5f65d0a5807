#include "shell/SingleInstance.h"

#include <QCryptographicHash>

namespace {
// Bytes that say a message is a Varnel request, and which form it has.
constexpr char magic[] = "Varnel request 1";
}  // namespace

QString SingleInstance::name() const
{
    const QByteArray digest = QCryptographicHash::hash(key_.toUtf8(), QCryptographicHash::Sha256).toHex();
    return u"varnel-"_qs + QString::fromLatin1(digest.left(16));
}

QByteArray SingleInstance::encode(const Request& request)
{
    // NUL between the fields: no path holds one.
    return QByteArray(magic) + '\0' + (request.runs ? '1' : '0') + '\0' + request.journal.toUtf8();
}

std::optional<SingleInstance::Request> SingleInstance::decode(const QByteArray& bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    if (fields.size() != 3 || fields[0] != magic || (fields[1] != "0" && fields[1] != "1"))
        return std::nullopt;
    return Request{fields[1] == "1", QString::fromUtf8(fields[2])};
}

// The journal's CSV quoting on arbitrary fields: read back by a plain reader of
// quoted fields, every record gives exactly the fields it was made from.

#include "FuzzCheck.h"
#include "acquisition/JournalFormat.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {
// One record of RFC 4180 CSV, CR LF at its end; nothing when the bytes are not one.
std::optional<QStringList> readRecord(const QString& line)
{
    QStringList fields;
    QString field;
    qsizetype i = 0;
    for (;;) {
        field.clear();
        if (i < line.size() && line[i] == u'"') {
            for (++i;; ++i) {
                if (i >= line.size()) return std::nullopt;
                if (line[i] == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
        } else {
            while (i < line.size() && line[i] != u',' && line[i] != u'\r') {
                if (line[i] == u'"' || line[i] == u'\n') return std::nullopt;
                field += line[i++];
            }
        }
        fields.append(field);
        if (i < line.size() && line[i] == u',') {
            ++i;
            continue;
        }
        if (line.sliced(i) != u"\r\n") return std::nullopt;
        return fields;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Fields split at NUL bytes; the text as the grid would hold it.
    const QStringList fields =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(QChar(u'\0'));
    const QByteArray line = journal::csvLine(fields);
    FUZZ_CHECK(line.endsWith("\r\n"));
    const auto back = readRecord(QString::fromUtf8(line));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == fields);
    return 0;
}

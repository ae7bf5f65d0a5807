#include "acquisition/LogCopy.h"

#include "acquisition/ReadingText.h"

#include <algorithm>
#include <array>

QString logcopy::tabSeparated(const QStringList& headings, const LogRows& readings,
                              std::span<const RowSpan> spans, const std::atomic<bool>* stop)
{
    QString text = headings.join(u'\t') + u'\n';
    const int columns = static_cast<int>(headings.size());
    std::array<Reading, 512> batch;
    for (const RowSpan& span : spans) {
        const std::int64_t last =
            std::min<std::int64_t>(span.last, static_cast<std::int64_t>(readings.size()));
        for (std::int64_t row = std::max<std::int64_t>(span.first, 1); row <= last;) {
            if (stop && stop->load(std::memory_order_relaxed)) return text;
            const auto wanted =
                static_cast<std::size_t>(std::min<std::int64_t>(batch.size(), last - row + 1));
            const std::size_t got =
                readings.read(static_cast<std::size_t>(row - 1), std::span(batch).first(wanted));
            if (got == 0) break;
            for (std::size_t i = 0; i < got; ++i, ++row) {
                for (int c = 0; c < columns; ++c) {
                    if (c > 0) text += u'\t';
                    text += logtext::cellText(batch[i], row, c);
                }
                text += u'\n';
            }
        }
    }
    return text;
}

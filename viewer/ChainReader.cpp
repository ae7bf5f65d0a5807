#include "viewer/ChainReader.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr std::int64_t chunkBytes = 1 << 20;
}  // namespace

ChainReader::ChainReader(QString path, Lines lines) : path_(std::move(path)), lines_(std::move(lines)) {}

void ChainReader::restart()
{
    check_ = {};
    pending_.clear();
    overlong_ = false;
    offset_ = 0;
    lineNo_ = 0;
    restarted_ = true;
}

std::optional<Error> ChainReader::readMore(const std::atomic<bool>* cancel)
{
    restarted_ = false;
    JournalFile file;
    if (std::optional<Error> refused = file.open(path_)) {
        // Gone is not the same as unreadable: a run may have no events file.
        missing_ = !QFileInfo::exists(path_) && !QFileInfo(path_).isSymLink();
        return refused;
    }
    missing_ = false;
    const JournalFile::State now = file.state();
    if (known_ && (!(now.identity == identity_) || now.size < offset_)) restart();
    known_ = true;
    identity_ = now.identity;
    std::string buffer(static_cast<std::size_t>(chunkBytes), '\0');
    while (!(cancel && cancel->load(std::memory_order_relaxed))) {
        const JournalFile::Read read = file.read(offset_, buffer.data(), chunkBytes);
        if (read.error) return read.error;
        if (read.bytes == 0) break;
        offset_ += read.bytes;
        feed(std::string_view(buffer.data(), static_cast<std::size_t>(read.bytes)));
    }
    return std::nullopt;
}

void ChainReader::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!overlong_) {
            const std::size_t room = longestLine - pending_.size();
            pending_.append(piece.substr(0, std::min(room, piece.size())));
            overlong_ = piece.size() > room;
        }
        if (end == std::string_view::npos) return;
        std::string_view text = pending_;
        if (!overlong_ && !text.empty() && text.back() == '\r') text.remove_suffix(1);
        line(text, true);
        pending_.clear();
        overlong_ = false;
        bytes.remove_prefix(end + 1);
    }
}

void ChainReader::line(std::string_view text, bool ended)
{
    const QByteArrayView view(text.data(), static_cast<qsizetype>(text.size()));
    check_.line(view, ended);
    if (!ended) return;
    ++lineNo_;
    if (lines_) lines_(view, lineNo_);
}

ChainCheck::Result ChainReader::result(bool complete) const
{
    ChainCheck check = check_;
    if (complete && !pending_.empty()) {
        std::string_view text = pending_;
        if (!overlong_ && text.back() == '\r') text.remove_suffix(1);
        check.line(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), false);
    }
    return check.finish();
}

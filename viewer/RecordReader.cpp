#include "viewer/RecordReader.h"

#include "acquisition/JournalFormat.h"

RecordReader::RecordReader(const QString& journalPath)
    : journal_(journalPath),
      events_(journal::eventsPath(journalPath), [this](QByteArrayView line, std::int64_t number) {
          if (number == 1) parser_ = {};  // the file is read from its start
          parser_.line(line);
      })
{
}

bool RecordReader::readMore(const std::atomic<bool>* cancel)
{
    eventsRead_ = events_.readMore(cancel);
    journalRead_ = journal_.readMore(cancel);
    return !(cancel && cancel->load());
}

RunProof RecordReader::proof(bool live) const
{
    const auto chain = [live](const ChainReader& reader, bool read) {
        return FileChain{reader.path(), read, reader.missing(), reader.error(),
                         read ? reader.result(!live) : ChainCheck::Result{}};
    };
    return judgeRun(chain(journal_, journalRead_), chain(events_, eventsRead_), record().readingsNamed, live);
}

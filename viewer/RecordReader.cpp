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
    eventsTrouble_ = events_.readMore(cancel);
    journalTrouble_ = journal_.readMore(cancel);
    return !(cancel && cancel->load());
}

RunProof RecordReader::proof(bool live) const
{
    const auto chain = [live](const ChainReader& reader, const std::optional<Error>& trouble) {
        return FileChain{reader.path(), !trouble, reader.missing(), trouble ? trouble->reason : QString(),
                         trouble ? ChainCheck::Result{} : reader.result(!live)};
    };
    return judgeRun(chain(journal_, journalTrouble_), chain(events_, eventsTrouble_), record().readingsNamed,
                    live);
}

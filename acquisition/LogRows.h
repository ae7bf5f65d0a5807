#pragma once
// The log's readings in order, each kept in ten bytes (its moment, its counts
// and flags, its temperature) with the seldom-changing UTC offset and time-line
// lead kept once per change, so a million rows take little memory and copy at
// once (the export takes a copy and writes it off the window's thread).

#include "meter/Reading.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class LogRows {
public:
    // The reading after the last. Throws std::out_of_range for a moment more
    // than 68 years from the first or counts beyond what ten bytes hold.
    void append(const Reading& reading);
    // The readings from the one at index `first` on into out; how many there were.
    std::size_t read(std::size_t first, std::span<Reading> out) const;
    Reading at(std::size_t index) const;
    std::size_t size() const { return moments_.size(); }
    // Every reading from index on goes.
    void dropFrom(std::size_t index);
    // The memory the readings hold.
    std::size_t storageBytes() const;
    void shrink();

private:
    struct Change {
        std::int64_t fromIndex;
        std::int64_t value;
    };
    static void keepChange(std::vector<Change>& changes, std::size_t index, std::int64_t value);

    std::vector<std::int32_t> moments_;  // seconds from epoch_
    std::vector<std::int32_t> codes_;    // counts x 16, hundredths 8, pH 4, Celsius 2, manual 1
    std::vector<std::int16_t> temperatures_;
    std::vector<Change> offsets_;
    std::vector<Change> aheads_;
    std::int64_t epoch_ = 0;
};

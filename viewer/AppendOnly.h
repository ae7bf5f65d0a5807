#pragma once
// A sequence that only grows, kept in fixed blocks that copies share: a copy
// costs a pointer per block, and what is appended to the original afterwards
// never changes what the copy holds. Only the original is appended to; its
// copies are read on other threads (an element is written once, before any
// copy that holds it is made).

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

template <typename T, std::size_t BlockSize = 4096>
class AppendOnly {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return (*blocks_[i / BlockSize])[i % BlockSize]; }
    const T& back() const { return (*this)[size_ - 1]; }

    void push_back(const T& value)
    {
        if (size_ % BlockSize == 0) blocks_.push_back(std::make_shared<Block>());
        (*blocks_.back())[size_ % BlockSize] = value;
        ++size_;
    }
    // Starts afresh; copies keep what they hold.
    void clear()
    {
        blocks_.clear();
        size_ = 0;
    }

private:
    using Block = std::array<T, BlockSize>;
    std::vector<std::shared_ptr<Block>> blocks_;
    std::size_t size_ = 0;
};

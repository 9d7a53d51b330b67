// ReverseIterator: an integer iterator that counts down from start to end, both included.
#pragma once

#include <cstdint>

namespace helpers {

// From start 3 to end 1 it yields 3, 2, 1; a start below the end yields nothing.
class ReverseIterator {
public:
    ReverseIterator(std::int32_t start, std::int32_t end_) : end(end_), i(start) {}

    bool hasNext() const { return i >= end; }
    std::int32_t next() { return i--; }

    std::int32_t end;
    std::int32_t i;
};

}  // namespace helpers

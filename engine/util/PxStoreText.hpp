// The store text format: the writer and the bounded reader of the text that every store file holds.
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/util/PxSaveValue.hpp"

namespace pxe::util {

// A value that cannot be written, or a text that cannot be read; the message says why and where.
class PxStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PxStoreText {
public:
    // Containers nested deeper than this are refused by the reader and the writer alike; the game's deepest
    // store (statistics: list, entry, tries, try) needs 4.
    static constexpr int MAX_DEPTH = 64;
    // The reader's budget of values, string and byte characters it may make from a text of n characters is
    // n * WEIGHT_PER_CHAR + EXTRA_WEIGHT. A text our writer made stays far below it; a text whose null runs
    // or back-references would blow up in memory, or on the next write, does not.
    static constexpr std::size_t WEIGHT_PER_CHAR = 8;
    static constexpr std::size_t EXTRA_WEIGHT = std::size_t{1} << 20;

    // The text of one value, printable ASCII only; read gives the same data back. Throws PxStoreError for a
    // date that is not a finite time, for data nested deeper than MAX_DEPTH (which includes data that
    // contains itself) and for data whose text the reader would refuse as over its budget.
    static std::string write(const PxSaveValue& value);

    // Reads one value from the start of the text; what follows it is ignored. Only data kinds are accepted:
    // the tags that name classes or enumerations, or raise a value, are refused. Throws PxStoreError.
    static PxSaveValue read(std::string_view text);

    // read, for a text that must hold a record (a store file's content).
    static std::shared_ptr<PxSaveRecord> readRecord(std::string_view text);
};

}  // namespace pxe::util

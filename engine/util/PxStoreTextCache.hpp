// PxStoreTextCache: the store text of a record that is mostly one long array, kept element by element
// between writes.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxStoreText.hpp"

namespace pxe::util {

// The text of a record whose one array field holds most of it, kept element by element between writes, so
// that a change to one element costs about that element's text. Each element's text refers only to strings
// it defines itself and keeps the number of strings it defines (defining a repeated string again where it
// must), so the texts around it stay valid; the whole reads back as the same data as PxStoreText::write's.
class PxStoreTextCache {
public:
    explicit PxStoreTextCache(std::string field);
    ~PxStoreTextCache();

    // The record's text, as PxStoreText::write (and throwing as it does). Elements are known by the
    // container they hold: one seen before, not marked changed and still in its place keeps its text.
    std::string write(const PxSaveRecord& record);
    // The element's container was changed in place since the last write.
    void changed(const void* container);
    // Forgets every kept text.
    void clear();
    // PxStoreText::readRecord, keeping the texts of the elements as they were read, so that the next write
    // need not make again those that still fit where they are.
    std::shared_ptr<PxSaveRecord> read(std::string_view text);

private:
    struct Part;

    // The element's text from string number first, ending at string number end when it can; keys in lent
    // are referred to where they were defined.
    Part make(const PxSaveValue& element, std::size_t first,
              const std::unordered_map<std::string, std::size_t>& lent, std::optional<std::size_t> end) const;

    std::string _field;
    std::vector<Part> _parts;
    std::vector<const void*> _changed;
};

}  // namespace pxe::util

// Writer and reader of the store text format: PxStoreText's entry points over the format's writer and reader
// (engine/util/detail/StoreTextWriter and StoreTextReader).
#include "engine/util/PxStoreText.hpp"

#include <string>

#include "engine/util/detail/StoreTextReader.hpp"
#include "engine/util/detail/StoreTextWriter.hpp"

namespace pxe::util {

std::string PxStoreText::write(const PxSaveValue& value) {
    detail::StoreTextWriter w;
    w.value(value);
    std::string text = w.take();
    // Strings written once and referred to many times read back far larger than their text.
    if (w.readWeight() > text.size() * WEIGHT_PER_CHAR + EXTRA_WEIGHT)
        throw PxStoreError("Cannot serialize data that would read back as more than " +
                           std::to_string(text.size() * WEIGHT_PER_CHAR + EXTRA_WEIGHT) +
                           " values and characters");
    return text;
}

PxSaveValue PxStoreText::read(std::string_view text) {
    detail::StoreTextReader r(text);
    PxSaveValue v;
    r.value(v);
    return v;
}

std::shared_ptr<PxSaveRecord> PxStoreText::readRecord(std::string_view text) {
    auto rec = read(text).asRecord();
    if (!rec) throw PxStoreError("Store text does not hold a record");
    return rec;
}

}  // namespace pxe::util

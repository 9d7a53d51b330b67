// Fuzzes the store text reader: any bytes must be read or refused cleanly, and what is read must write back
// to a text that reads again and writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/util/PxStoreText.hpp"

using pxe::util::PxSaveValue;
using pxe::util::PxStoreError;
using pxe::util::PxStoreText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PxSaveValue value;
    try {
        value = PxStoreText::read(text);
    } catch (const PxStoreError&) {
        return 0;
    }
    // Anything the reader accepts the writer must take, and the written text must be stable.
    std::string once = PxStoreText::write(value);
    std::string twice = PxStoreText::write(PxStoreText::read(once));
    if (once != twice) std::abort();
    return 0;
}

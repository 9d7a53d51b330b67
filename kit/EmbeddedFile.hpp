// One file compiled into the executable: its asset id and its bytes.
#pragma once
#include <cstddef>

namespace kit {

struct EmbeddedFile {
    const char* id;             // "assets/locales/index.xml", "pxe/fonts/pixel8.ttf"
    const unsigned char* data;  // followed by one 0 byte, so text can be read in place
    std::size_t size;           // without that trailing 0
};

}  // namespace kit

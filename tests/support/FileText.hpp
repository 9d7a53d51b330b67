// fileText: a file's bytes as they are on disk, read with plain streams (no kit call, so a test of the kit's
// own reads and writes sees the file and not what the kit would wait for); empty when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

std::string fileText(const std::filesystem::path& file);

}  // namespace testsupport

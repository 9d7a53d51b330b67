/*
 * Reads a file into one string in binary mode, so line endings arrive unconverted.
 */
#include "tests/support/FileText.hpp"

#include <fstream>
#include <sstream>

namespace testsupport {

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport

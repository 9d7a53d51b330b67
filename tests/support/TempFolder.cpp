/*
 * Makes a uniquely named folder through mkdtemp and, on destruction, steps back out of it before
 * deleting it, with filesystem errors dropped.
 */
#include "tests/support/TempFolder.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("pikon-" + tag + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("could not make a temporary folder " + pattern);
    _path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!_previous.empty()) std::filesystem::current_path(_previous, ignored);
    std::filesystem::remove_all(_path, ignored);
}

void TempFolder::enter() {
    // Only the first call records the old folder; a repeat would save this one.
    if (_previous.empty()) _previous = std::filesystem::current_path();
    std::filesystem::current_path(_path);
}

}  // namespace testsupport

// Whole-file reads and atomic whole-file writes: the one path by which the layers above touch files.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Replaces target with bytes: a temporary file beside it, written and synced, renamed over it, then the
// folder synced; missing folders are created. False (with the reason in error) when it could not be
// written, a file-size limit included (SIGXFSZ is ignored, so the write fails with EFBIG instead of ending
// the process); the previous file is then untouched and the temporary file removed.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Removes the temporary files that interrupted writeFileAtomically calls for target left beside it (a bare
// file name: in the working directory): regular files named "." + its name + "." + six letters or digits,
// nothing else.
void removeStaleTemporaries(const std::filesystem::path& target);

// The whole content of a regular file, or nothing when it is missing, not a regular file (a folder, a
// pipe: never waited on), unreadable or larger than maxBytes.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace kit

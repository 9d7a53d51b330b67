// Whole-file reads that refuse anything but a regular file, and the folder questions and renames of the
// layers above, each after the writes of its file queued before it; the atomic write lives beside the stores.
#include "kit/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "kit/detail/StoreWriter.hpp"

namespace kit {

void writeFileInBackground(const std::filesystem::path& target, std::string bytes, WriteDone done,
                           const std::filesystem::path& backup) {
    detail::StoreWriter::queue(target, std::move(bytes), std::move(done), backup);
}

void waitForWrites() {
    detail::StoreWriter::waitAll();
}

bool writesPending() {
    return detail::StoreWriter::pending();
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string error;
    return readRegularFile(file, maxBytes, error);
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
    error.clear();
    detail::StoreWriter::wait(file);
    // Non-blocking, so that a pipe in place of the file is refused below instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::system_category().message(errno);
        return std::nullopt;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::system_category().message(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        error = tooLarge;
    } else {
        text.emplace();
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = std::system_category().message(errno);
            // A file that grows while it is read stops at the limit too.
            if (n > 0 && text->size() + static_cast<std::size_t>(n) > maxBytes) error = tooLarge;
            if (!error.empty()) {
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

bool entryExists(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    detail::StoreWriter::wait(a);
    detail::StoreWriter::wait(b);
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isRegularFile(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool removeEntry(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

bool renameEntry(const std::filesystem::path& from, const std::filesystem::path& to) {
    detail::StoreWriter::wait(from);
    detail::StoreWriter::wait(to);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder) {
    detail::StoreWriter::waitAll();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : it) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kit

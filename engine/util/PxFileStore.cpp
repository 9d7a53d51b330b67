// File-system store backend: POSIX reads, and writes through a synced temporary file renamed into place.
#include "engine/util/PxFileStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "kit/SharedObject.hpp"

namespace pxe::util {
namespace {

// Closes a descriptor on every path out.
struct Fd {
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closing reports write errors some file systems only give at this point.
    bool close() {
        int r = ::close(fd);
        fd = -1;
        return r == 0;
    }
    int fd;
};

bool isPlainFileName(const std::string& file) {
    return !file.empty() && file != "." && file != ".." &&
           file.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool PxFileStore::accepts(const std::string& storeName) {
    return !storeName.empty() && isPlainFileName(PxSave::fileName(storeName));
}

bool PxFileStore::exists(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    struct stat st {};
    return ::lstat(path(file).c_str(), &st) == 0;
}

std::optional<std::string> PxFileStore::read(const std::string& file) {
    if (!isPlainFileName(file)) return std::nullopt;
    // Non-blocking, so that a pipe in place of the file is refused below instead of waiting for a writer.
    Fd fd(::open(path(file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<std::size_t>(st.st_size) > PxSave::MAX_FILE_BYTES) return std::nullopt;
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > PxSave::MAX_FILE_BYTES) return std::nullopt;
    }
    return text;
}

bool PxFileStore::write(const std::string& file, const std::string& text) {
    if (!isPlainFileName(file)) return false;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    if (ec) return false;
    const std::string target = path(file);
    const std::string temp = target + ".tmp";
    {
        Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.fd < 0) return false;
        bool ok = writeAll(fd.fd, text) && ::fsync(fd.fd) == 0;
        ok = fd.close() && ok;
        if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    // Makes the rename itself durable; the new file is in place whatever this gives.
    Fd dir(::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

bool PxFileStore::remove(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    return ::unlink(path(file).c_str()) == 0 || errno == ENOENT;
}

bool PxFileStore::rename(const std::string& from, const std::string& to) {
    if (!isPlainFileName(from) || !isPlainFileName(to) || exists(to)) return false;
    return ::rename(path(from).c_str(), path(to).c_str()) == 0;
}

bool PxFileStore::isRegular(const std::string& file) {
    std::error_code ec;
    return isPlainFileName(file) && std::filesystem::is_regular_file(path(file), ec);
}

void PxFileStore::removeStaleTemporaries(const std::string& file) {
    if (isPlainFileName(file)) kit::SharedObject::removeStaleTemporaries(path(file));
}

std::optional<std::string> PxFileStore::unwritable() {
    std::string why = kit::SharedObject::unwritableReason(_dir);
    return why.empty() ? std::nullopt : std::optional<std::string>(why);
}

}  // namespace pxe::util

// Named persistent stores: one file per store under the per-user data directory, read and written whole.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A store holds one text (the engine writes its own store format into it). getLocal reads the file once;
// flush replaces the file atomically (temporary file, fsync, rename), so a crash mid-write keeps the old
// file; clear deletes it. The file is <storage directory>/<local path>/<name>.sol.
class SharedObject {
public:
    // Largest store file read (16 MiB; stores are a few kilobytes).
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

    // The open store, or null when the name or local path is refused ("/" or ".." in the name, an empty
    // name, a NUL byte, an absolute local path or one with "..") or the storage directory is unknown.
    // Only a regular file of at most MAX_FILE_BYTES is read (a pipe is never waited on); data stays empty
    // otherwise. Temporary files that interrupted flushes of this store left behind are removed.
    static std::shared_ptr<SharedObject> getLocal(std::string_view name, std::string_view localPath = {});

    // Why no file can be written in dir (it cannot be created, or is not a directory this process may write
    // in), or empty when files can be written there. Creates the directory when it is missing.
    static std::string unwritableReason(const std::filesystem::path& dir);

    // The per-user data directory: the override when one is set, else the application's folder under
    // $XDG_DATA_HOME ($XDG_DATA_HOME/Pikon/), or under ~/.local/share where XDG_DATA_HOME is unset, empty or
    // relative; ~ is $HOME when it is absolute, else this user's home folder in the user database when that
    // is absolute. Empty when neither can be had. Only names the folder: the claim and the writes make it.
    static std::filesystem::path storageDirectory();
    // Tests point the stores at a temporary folder; an empty path restores the platform directory.
    static void setStorageDirectory(std::filesystem::path dir);
    // The application name that names the platform directory ("Pikon").
    static void setApplicationName(std::string name);

    const std::string& name() const { return _name; }
    const std::filesystem::path& path() const { return _path; }

    // The store's text: the file's content when getLocal found one, else empty. flush writes it.
    std::string data;

    // Writes data as the file's whole content, creating missing directories. False when it could not be
    // written (a file-size limit included: SIGXFSZ is ignored, so the write fails with EFBIG instead of
    // ending the process); the previous file is then untouched and no temporary file is left.
    bool flush();
    // Deletes the file (when there is one) and empties data. False when an existing file could not be
    // removed.
    bool clear();
    // The reason of the last failed flush or clear, for messages.
    const std::string& lastError() const { return _lastError; }

    SharedObject(std::string name, std::filesystem::path path)
        : _name(std::move(name)), _path(std::move(path)) {}

private:
    std::string _name;
    std::filesystem::path _path;
    std::string _lastError;
};

}  // namespace kit

// The kit's atomic whole-file replace: a temporary file beside the target, renamed over it, with the
// replaced file kept as a backup on request. Files.hpp's writes and the store writer's thread both use it.
#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Files.hpp"

namespace kit::detail {

// The temporary file, rename and folder sync of writeFileAtomically (durable adds the syncs), done now on the
// calling thread without waiting for the store writer. With a backup path, the file target replaces (a
// regular file, through links) is kept there as writeFileKeepingBackup says; the result's backupNote then
// says why it was not. The data folder's guard (DataFolderLock::confirmFor) is the last step before the
// rename. A folder sync that fails after it leaves the write UNCONFIRMED, said on stderr. renamed, when
// given, is set once the new file bears target's name (and the backup its own): only the folder's sync is
// left then. With throughLinks, a
// target that is a symbolic link stays one and the file it leads to is replaced, beside itself, unless the
// links lead to or through backup (replacing the backup would change what target leads to): then, as without
// throughLinks, the link itself is replaced (what it leads to is never touched), and that is said on stderr.
// The file replaced keeps its permissions.
WriteResult replaceWhole(const std::filesystem::path& target, std::string_view bytes, bool durable,
                         const std::filesystem::path& backup = {}, std::atomic<bool>* renamed = nullptr,
                         bool throughLinks = false);

// The names file leads through by symbolic links, file first and the file they lead to last (file alone when
// it is no link, or is missing); empty, with the reason in error, when a link cannot be read or the links
// loop.
std::vector<std::filesystem::path> linkHops(const std::filesystem::path& file, std::string& error);
// The file that file leads to through symbolic links: linkHops' last.
std::filesystem::path resolveLinks(const std::filesystem::path& file, std::string& error);

// "<what> <p>: <the system's reason for the last failed call>", for the errors of calls on p.
std::string errnoText(const char* what, const std::filesystem::path& p);

}  // namespace kit::detail

// SaveFailures: which failures are new, their causes in the player's words, and where they are told.
#include "game/helpers/SaveFailures.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/helpers/detail/StoreBinding.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/WindowStage.hpp"
#include "localisation/Replace.hpp"

namespace helpers {
namespace {

using detail::localised;

// The system's reasons the game words for the player; any other is shown as the system gives it.
struct KnownReason {
    int error;
    const char* flag;
};
constexpr KnownReason KNOWN_REASONS[] = {
    {ENOSPC, "$SAVE_FULL"},    {EDQUOT, "$SAVE_FULL"},     {EROFS, "$SAVE_READONLY"},
    {EACCES, "$SAVE_DENIED"},  {EPERM, "$SAVE_DENIED"},    {ELOOP, "$SAVE_LOOP"},
    {ENOENT, "$SAVE_MISSING"}, {ENOTDIR, "$SAVE_MISSING"}, {EIO, "$SAVE_DISK"},
};

// The causes the data folder's guard names, as it words them.
struct GuardCause {
    const char* words;
    const char* flag;
};
constexpr GuardCause GUARD_CAUSES[] = {
    {kit::DataFolderLock::LOCKED_BY_ANOTHER_GAME, "$SAVE_LOCK"},
    {kit::DataFolderLock::SAVED_BY_ANOTHER_GAME, "$SAVE_OTHERS"},
    {kit::DataFolderLock::CHANGED, "$SAVE_CHANGED"},
    {kit::DataFolderLock::DELETED, "$SAVE_GONE"},
};

}  // namespace

std::string SaveFailures::causeOf(const std::string& why) {
    for (const auto& guard : GUARD_CAUSES)
        if (why.find(guard.words) != std::string::npos) return guard.flag;
    const std::size_t colon = why.rfind(": ");
    const std::string reason = colon == std::string::npos ? why : why.substr(colon + 2);
    if (reason == "not a regular file") return "$SAVE_NOFILE";
    if (reason == NOT_OPEN) return "$SAVE_NOTOPEN";
    for (const auto& known : KNOWN_REASONS)
        if (reason == std::strerror(known.error)) return known.flag;
    return reason;
}

void SaveFailures::failed(const std::string& file, const std::string& why) {
    const std::string cause = causeOf(why);
    if (!_known.insert({file, cause}).second) return;
    const auto same = std::find_if(_waiting.begin(), _waiting.end(),
                                   [&cause](const Notice& waiting) { return waiting.cause == cause; });
    if (same != _waiting.end())
        same->files.push_back(file);
    else
        _waiting.push_back({cause, {file}});
    if (_ended) runEnded();
}

void SaveFailures::watch(pxe::util::PxSave& save) {
    save.onWriteFailed = [](const std::string& file, const std::string& why) {
        if (Reg::saveFailures) Reg::saveFailures->failed(detail::storeFilePath(file), why);
    };
}

std::string SaveFailures::takeNext() {
    return take(false);
}

std::string SaveFailures::take(bool wholePaths) {
    if (_waiting.empty()) return "";
    const std::string text = textOf(_waiting.front(), wholePaths);
    _waiting.pop_front();
    return text;
}

void SaveFailures::runEnded() {
    _ended = true;
    std::string text;
    while (waiting()) text += (text.empty() ? "" : "\n\n") + take(true);
    if (!text.empty()) kit::WindowStage::showMessageAfterExit("Pikon", text);
}

std::string SaveFailures::textOf(const Notice& notice, bool wholePaths) {
    std::string files;
    for (const auto& file : notice.files)
        files += (files.empty() ? "" : ", ") +
                 (wholePaths ? file : std::filesystem::path(file).filename().string());
    const std::string cause = notice.cause.starts_with("$")
                                  ? localised(notice.cause)
                                  : lingo::Replace::flags(localised("$SAVE_OTHER"), {"<X>"}, {notice.cause});
    return lingo::Replace::flags(localised("$SAVE_FAILED"), {"<X>"}, {files}) + "\n" + cause;
}

}  // namespace helpers

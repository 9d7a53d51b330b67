// SaveFailures: which failures are new, their causes in the player's words, where they are told, and the
// console's lines for a store not saved.
#include "game/helpers/SaveFailures.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/SharedObject.hpp"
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

// The console's lines for a store not saved: at quit, for now (the next save writes what it holds), until a
// hand puts its file or folder right, and for the rest of the run (no later save can write it).
struct NotSavedLines {
    const char* atQuit;
    const char* yet;
    const char* untilMended;
    const char* forGood;
};
constexpr NotSavedLines NOT_SAVED_LINES[] = {
    {"Progress not saved at quit.\n", "Progress not saved; it is kept for the next save.\n",
     "Progress not saved; a later save can write it only once its file or folder is put right.\n",
     "Progress not saved, and no later save in this run can write it.\n"},
    {"Options not saved at quit.\n", "Options not saved; they are kept for the next save.\n",
     "Options not saved; a later save can write them only once their file or folder is put right.\n",
     "Options not saved, and no later save in this run can write them.\n"},
    {"Statistics not saved at quit.\n", "Statistics not saved; they are kept for the next save.\n",
     "Statistics not saved; a later save can write them only once their file or folder is put right.\n",
     "Statistics not saved, and no later save in this run can write them.\n"},
};

// The causes that stay until a hand changes the store's file or folder: its folder cannot be made or written
// in, the disk is read-only, or what stands at its name (through its links) is no file it can read and
// replace.
bool stays(const std::string& cause) {
    for (const char* flag : {"$SAVE_DENIED", "$SAVE_READONLY", "$SAVE_NOFILE", "$SAVE_LOOP", "$SAVE_MISSING",
                             "$SAVE_NOTOPEN", pxe::util::PxSave::UNREADABLE})
        if (cause == flag) return true;
    return cause == std::strerror(EISDIR);
}

// The system's reason after the last ": " of error, as the game words it when it can.
std::string systemCause(const std::string& error) {
    const std::size_t colon = error.rfind(": ");
    const std::string reason = colon == std::string::npos ? error : error.substr(colon + 2);
    if (reason == "not a regular file") return "$SAVE_NOFILE";
    if (reason == SaveFailures::NOT_OPEN) return "$SAVE_NOTOPEN";
    for (const auto& known : KNOWN_REASONS)
        if (reason == std::strerror(known.error)) return known.flag;
    return reason;
}

}  // namespace

std::string SaveFailures::causeOf(const kit::WriteResult& result) {
    switch (result.cause) {
        case kit::WriteCause::LOCKED_BY_ANOTHER_GAME:
            return "$SAVE_LOCK";
        case kit::WriteCause::SAVED_BY_ANOTHER_GAME:
            return "$SAVE_OTHERS";
        case kit::WriteCause::DELETED:
            return "$SAVE_GONE";
        case kit::WriteCause::NONE:
        case kit::WriteCause::UNCONFIRMED:
            break;
    }
    return systemCause(result.error);
}

void SaveFailures::failed(const std::string& file, const kit::WriteResult& result) {
    const bool landed = result.written;
    const std::string cause = causeOf(result);
    if (!landed) _lastCauses[file] = cause;
    if (!_known.insert({file, landed, cause}).second) return;
    const auto same = std::find_if(_waiting.begin(), _waiting.end(), [&](const Notice& waiting) {
        return waiting.landed == landed && waiting.cause == cause;
    });
    if (same != _waiting.end())
        same->files.push_back(file);
    else
        _waiting.push_back({landed, cause, {file}});
    if (_ended) runEnded();
}

void SaveFailures::failedNotOpen(const std::string& storeName) {
    kit::WriteResult notOpen;
    notOpen.error = NOT_OPEN;
    if (Reg::saveFailures)
        Reg::saveFailures->failed(storeFilePath(pxe::util::PxSave::fileName(storeName)), notOpen);
}

void SaveFailures::sayNotSaved(Store store, const std::string& storeName, bool atQuit, bool keptInMemory) {
    const NotSavedLines& lines = NOT_SAVED_LINES[static_cast<int>(store)];
    if (atQuit) {
        std::fputs(lines.atQuit, stderr);
        return;
    }
    const std::string file = storeFilePath(pxe::util::PxSave::fileName(storeName));
    const bool forGood = keptInMemory || kit::SharedObject::storageDirectory().empty() ||
                         kit::DataFolderLock::writesRefused(file);
    if (forGood) {
        // Nothing changes that for the rest of the run: once is enough.
        if (!Reg::saveFailures || Reg::saveFailures->_saidForGood.insert(store).second)
            std::fputs(lines.forGood, stderr);
        return;
    }
    const bool mendingNeeded = Reg::saveFailures && Reg::saveFailures->_lastCauses.count(file) != 0 &&
                               stays(Reg::saveFailures->_lastCauses.at(file));
    std::fputs(mendingNeeded ? lines.untilMended : lines.yet, stderr);
}

std::string SaveFailures::storeFilePath(const std::string& fileName) {
    return (kit::SharedObject::storageDirectory() / fileName).string();
}

void SaveFailures::watch(pxe::util::PxSave& save) {
    save.onWriteProblem = [](const std::string& file, const kit::WriteResult& result) {
        if (Reg::saveFailures) Reg::saveFailures->failed(storeFilePath(file), result);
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
    const char* header = notice.landed ? "$SAVE_UNCONFIRMED" : "$SAVE_FAILED";
    return lingo::Replace::flags(localised(header), {"<X>"}, {files}) + "\n" + cause;
}

}  // namespace helpers

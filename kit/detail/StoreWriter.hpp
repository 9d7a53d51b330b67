// The kit's store writer: one worker thread that replaces the files handed to it, in the order they came,
// so that the game thread never waits for the disk's syncs.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kit::detail {

class StoreWriter {
public:
    // Whether the file was replaced, and why not.
    using Done = std::function<void(bool written, const std::string& error)>;

    // Queues the write of target (made absolute now, so a later change of working folder does not move it).
    // A write of the same file still waiting its turn is dropped for this one, which takes its place at the
    // back of the queue and its done callbacks.
    static void queue(const std::filesystem::path& target, std::string bytes, Done done);
    // Returns once no write of target is waiting or under way.
    static void wait(const std::filesystem::path& target);
    // Returns once every write queued so far has landed or failed.
    static void waitAll();
    // Runs, on the calling thread, the done callbacks of the writes finished since the last call, in the
    // order they finished. The stage calls it at the start of every frame and at the end of its run.
    static void dispatchResults();
};

// The temporary file, rename and folder sync of writeFileAtomically (durable adds the syncs), done now on the
// calling thread without waiting for the store writer.
bool replaceWhole(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                  bool durable);

}  // namespace kit::detail

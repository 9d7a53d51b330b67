// TempFolder: a fresh folder under the system's temporary folder for one test, removed with everything in
// it when the object goes; enter() makes it the working folder until then.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // A new folder named "pikon-" + tag + "-" and six random characters; throws when it cannot be made.
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    // The folder becomes the working folder; the previous one is restored when the object goes.
    void enter();

private:
    std::filesystem::path _path;
    std::filesystem::path _previous;
};

}  // namespace testsupport

// Process-wide services of the kit: the millisecond clock, the local date, the cursor, opening web pages and
// ending the run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kit {

class Stage;

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int weekday = 4;  // 0 Sunday .. 6 Saturday
};

class Lib {
public:
    // Milliseconds since the current stage started (its fake clock on a headless stage); without a stage,
    // since the kit was first asked.
    static std::int32_t getTimer();
    // The current stage, or null.
    static Stage* current();
    // The local date and time now. Tests may fix it with setDateOverride.
    static LocalDate localDate();
    static void setDateOverride(const LocalDate* date);
    // Ends the run of the current stage with this status.
    static void exit(int status = 0);
    // Opens the address with the desktop's handler (SDL_OpenURL); there is only one window, so target only
    // names it. False when the desktop could not open it.
    static bool getURL(const std::string& url, const std::string& target = "_blank");
    // Tests replace the desktop with a fake that returns 0 on success; null restores SDL_OpenURL.
    static void setURLOpener(std::function<int(const std::string& url)> opener);
};

// The system cursor over the window.
class Mouse {
public:
    static void show();
    static void hide();
};

}  // namespace kit

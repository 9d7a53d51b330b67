// Process-wide services of the kit: the millisecond clock, the local date, the cursor and ending the run.
#pragma once
#include <cstdint>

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
};

// The system cursor over the window.
class Mouse {
public:
    static void show();
    static void hide();
};

}  // namespace kit

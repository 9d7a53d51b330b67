// The clock, the date, the cursor and exit through the current stage; web pages through SDL.
#include "kit/Lib.hpp"

#include <SDL.h>

#include <ctime>
#include <optional>
#include <utility>

#include "kit/Stage.hpp"

namespace kit {
namespace {
// Empty means the real clock is used. The static sits inside the function, so it is built on first
// use, whatever the order in which other files' statics start.
std::optional<LocalDate>& dateOverride() {
    static std::optional<LocalDate> date;
    return date;
}

std::function<int(const std::string&)>& urlOpener() {
    static std::function<int(const std::string&)> opener;
    return opener;
}
}  // namespace

std::int32_t Lib::getTimer() {
    if (Stage* stage = Stage::current()) return stage->getTimer();
    // Set once, by the first call that finds no stage, so that call returns about 0. Calls
    // answered by a stage do not start it.
    static const Uint64 start = SDL_GetTicks64();
    return static_cast<std::int32_t>(SDL_GetTicks64() - start);
}

Stage* Lib::current() {
    return Stage::current();
}

LocalDate Lib::localDate() {
    if (dateOverride()) return *dateOverride();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalDate d;
    d.year = local.tm_year + 1900;
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
    // 2024, month 1. The weekday needs no shift.
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hours = local.tm_hour;
    d.minutes = local.tm_min;
    d.seconds = local.tm_sec;
    // Truncates: 987654321 ns gives 987.
    d.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    d.weekday = local.tm_wday;
    return d;
}

// Copies the date, so the caller's object may go away afterwards; null returns to the real clock.
void Lib::setDateOverride(const LocalDate* date) {
    if (date)
        dateOverride() = *date;
    else
        dateOverride().reset();
}

void Lib::exit(int status) {
    // Without a stage this does nothing and the caller carries on.
    if (Stage* stage = Stage::current()) stage->close(status);
}

bool Lib::getURL(const std::string& url, const std::string&) {
    if (urlOpener()) return urlOpener()(url) == 0;
    return SDL_OpenURL(url.c_str()) == 0;
}

void Lib::setURLOpener(std::function<int(const std::string& url)> opener) {
    urlOpener() = std::move(opener);
}

void Mouse::show() {
    if (Stage* stage = Stage::current()) stage->setCursorVisible(true);
}

void Mouse::hide() {
    if (Stage* stage = Stage::current()) stage->setCursorVisible(false);
}

}  // namespace kit

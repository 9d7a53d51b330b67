// HUD: the texts over a level: its label in every mode, and in time attack the running level timer and the
// level's best time.
#pragma once

#include <memory>
#include <string>

#include "engine/PxBasic.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/text/PxText.hpp"

namespace helpers {

// Not added to any state itself: every text goes into group, which the play state owns and draws. Each
// create operation makes its text at most once.
class HUD : public pxe::group::PxTypedGroup<pxe::PxBasic> {
public:
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;

    explicit HUD(std::shared_ptr<Group> group_);

    // "2-7", or "2-7: name" for a named level, at the top left.
    void createLevelDisplay();
    // The timer at the top centre, showing 0; centred once, on that first text.
    void createTimer();
    // seconds: the level time; nothing in regular mode (no timer).
    void updateTimer(double seconds);
    // "Best:" and the current level's best time, at the timer's height; needs the timer first.
    void createBestTime();
    // The time-attack total at the best time's place; needs the timer first. The game never shows it.
    void createTotalTimer();

    // "12:34.01": minutes, seconds in two digits, truncated hundredths.
    static std::string formatTime(double seconds);
    // A best time as shown: "-:--.--" for a level with no recorded time (stored as 0).
    static std::string formatBestTime(double seconds);

    std::shared_ptr<Group> group;
    std::shared_ptr<pxe::text::PxText> _levelDisplay;
    std::shared_ptr<pxe::text::PxText> _time;
    std::shared_ptr<pxe::text::PxText> _totalTime;
    std::shared_ptr<pxe::text::PxText> _bestTime;

private:
    // A text at (x, y) with the HUD's black shadow, added to group.
    std::shared_ptr<pxe::text::PxText> makeText(double x, double y, const std::string& text, bool white);
};

}  // namespace helpers

// PxTypeText: a text sprite that types its text out character by character and can erase it again, with a
// prefix, a blinking cursor, typing sounds, an automatic erase and skip keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/PxSound.hpp"
#include "engine/text/PxText.hpp"

namespace pxe::addons::text {

// Times are seconds of game time. Lengths count characters (UTF-8 code points), not bytes.
class PxTypeText : public pxe::text::PxText {
public:
    using Callback = std::function<void()>;
    using KeyList = std::vector<std::int32_t>;
    using SoundList = std::vector<std::shared_ptr<system::PxSound>>;

    // The built-in key stroke, played with useDefaultSound.
    static inline const std::string TYPE_SOUND = "pxe/sounds/type.ogg";
    // The display text of the latest update of any instance; scratch of one update.
    static inline std::string helperString;

    // Shows nothing until start.
    PxTypeText(double x, double y, std::int32_t fieldWidth, const std::string& text, std::int32_t size = 8,
               bool embeddedFont = true);

    // Types on from what is shown (from nothing with forceRestart). Without a callback the earlier one is
    // dropped; skip keys are only replaced when given.
    void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
               std::optional<KeyList> skipKeys = std::nullopt, Callback callback = nullptr);
    // Erases from what is shown (from the whole text with forceRestart).
    void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
               std::optional<KeyList> skipKeys = std::nullopt, Callback callback = nullptr);
    // A new text, nothing shown, idle.
    void resetText(const std::string& text);
    // amount: 0..1 of the step time by which the interval may vary either way in halves.
    void setTypingVariation(double amount = 0.5, bool on = true);
    // Typing jumps to the whole text; erasing or waiting to nothing. Shown at the next update.
    void skip();
    void update(double elapsed) override;

    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    // Only the first character is shown.
    std::string cursorCharacter = "|";
    // The blink period; the cursor shows in its second half.
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1;
    bool paused = false;
    // One is played at random at every step; null for none.
    std::optional<SoundList> sounds;
    bool useDefaultSound = false;
    // A playing sound is neither stopped nor restarted at a step.
    bool finishSounds = false;
    // Null for none.
    std::optional<KeyList> skipKeys = KeyList{};
    Callback completeCallback;
    Callback eraseCallback;

    std::string _finalText;
    double _timer = 0;
    double _waitTimer = 0;
    std::int32_t _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    std::shared_ptr<system::PxSound> _sound;

protected:
    // Puts line breaks where the field already wraps the full text, so that typing never re-wraps a word.
    void insertBreakLines();
    void onComplete();
    void onErased();
    void loadDefaultSound();

private:
    void playStepSound();
    void stopSounds();
};

}  // namespace pxe::addons::text

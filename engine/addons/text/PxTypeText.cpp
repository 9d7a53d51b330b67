// PxTypeText: line breaks, the per-frame typing, erasing, waiting and cursor, and the sounds.
#include "engine/addons/text/PxTypeText.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "kit/Int32.hpp"

namespace pxe::addons::text {

namespace {

// Types a text into the field character by character and erases it again. start and erase set the
// mode flags and callbacks; update then advances a timer, turns it into a change of _length and
// shows that many characters of _finalText after the prefix. Reaching the end calls onComplete,
// which can lead through a wait into erasing, and reaching zero while erasing calls onErased.
// Lengths count UTF-8 characters, not bytes, so the helpers here convert between the two.
bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Counts the bytes that begin a character: "né" has three bytes but gives 2.
std::int32_t charCount(const std::string& text) {
    std::int32_t count = 0;
    for (const unsigned char byte : text) count += continuation(byte) ? 0 : 1;
    return count;
}

// The byte offset where character index chars starts; the size past the end.
std::size_t offsetOf(const std::string& text, std::int32_t chars) {
    // In "aéb", character 2 starts at byte 3, because é takes bytes 1 and 2.
    std::size_t at = 0;
    for (std::int32_t seen = 0; at < text.size(); ++at) {
        if (continuation(static_cast<unsigned char>(text[at]))) continue;
        if (seen++ == chars) return at;
    }
    return text.size();
}

// The character at index chars, empty past the end.
std::string charAt(const std::string& text, std::int32_t chars) {
    const std::size_t from = offsetOf(text, chars);
    if (from >= text.size()) return {};
    std::size_t to = from + 1;
    while (to < text.size() && continuation(static_cast<unsigned char>(text[to]))) ++to;
    return text.substr(from, to - from);
}

}  // namespace

// The base class gets an empty string; the text is held in _finalText and appears only through
// typing or erasing.
PxTypeText::PxTypeText(double x_, double y_, std::int32_t fieldWidth, const std::string& text,
                       std::int32_t size, bool embeddedFont)
    : PxText(x_, y_, fieldWidth, std::string(), size, embeddedFont), _finalText(text) {}

// Without forceRestart typing goes on from the current _length. An omitted delay or key list keeps
// the earlier one, but the callback is always replaced, even by an empty one.
void PxTypeText::start(std::optional<double> delay_, bool forceRestart, bool autoErase_,
                       std::optional<KeyList> skipKeys_, Callback callback) {
    if (delay_) delay = *delay_;
    _typing = true;
    _erasing = paused = _waiting = false;
    if (forceRestart) {
        set_text("");
        _length = 0;
    }
    autoErase = autoErase_;
    if (skipKeys_) skipKeys = std::move(skipKeys_);
    completeCallback = std::move(callback);
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void PxTypeText::erase(std::optional<double> delay_, bool forceRestart, std::optional<KeyList> skipKeys_,
                       Callback callback) {
    _erasing = true;
    _typing = paused = _waiting = false;
    if (delay_) eraseDelay = *delay_;
    if (forceRestart) {
        // Erasing then begins from the whole text, however much had been typed.
        _length = charCount(_finalText);
        set_text(_finalText);
    }
    if (skipKeys_) skipKeys = std::move(skipKeys_);
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

// Leaves the object idle until start or erase is called; delays, keys and callbacks are kept.
void PxTypeText::resetText(const std::string& text) {
    set_text("");
    _finalText = text;
    _typing = _erasing = paused = _waiting = false;
    _length = 0;
}

void PxTypeText::setTypingVariation(double amount, bool on) {
    _typingVariation = on;
    _typeVarPercent = std::clamp(amount, 0.0, 1.0);
}

// Changes only the counters and flags. update calls this first, so while typing the same frame
// goes on to show the whole text.
void PxTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = charCount(_finalText);
    }
}

// Turns the spaces at which the field wraps into real line breaks, so that a word being typed does
// not begin on one line and jump to the next.
void PxTypeText::insertBreakLines() {
    const std::string shown = get_text();
    // Byte positions: a space is one byte, so the scan over bytes meets the same spaces.
    std::size_t p = _finalText.size();
    // Goes from the last space to the first. If "hello big world" wraps before "world", a break
    // there keeps two lines and is accepted; a break after "hello" would make three and is
    // rejected. A space at position 0 is never replaced.
    while (p > 0) {
        p = _finalText.rfind(' ', p - 1);
        if (p == std::string::npos || p == 0) break;
        // The prefix takes up room on the line, so it is part of each measurement.
        set_text(prefix + _finalText);
        const int lines = textField ? textField->numLines() : 0;
        std::string candidate = _finalText.substr(0, p) + "\n" + _finalText.substr(p + 1);
        set_text(prefix + candidate);
        if (textField && textField->numLines() == lines) _finalText = std::move(candidate);
    }
    // The measurements overwrote the visible text.
    set_text(shown);
}

void PxTypeText::update(double elapsed) {
    if (skipKeys && !skipKeys->empty() && PxG::keys && PxG::keys->anyJustPressed(*skipKeys)) skip();

    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    // The prefix is not counted, so it is neither typed nor erased.
    const std::int32_t total = charCount(_finalText);
    if (!_waiting && !paused) {
        if (_length < total && _typing) _timer += elapsed;
        if (_length > 0 && _erasing) _timer += elapsed;
    }

    // A slow frame can cover several characters: with delay 0.05 and a timer of 0.12, two are
    // added.
    if (_typing && _timer >= delay) _length = std::min(_length + kit::toInt32(_timer / delay), total);
    if (_erasing && _timer >= eraseDelay) _length = std::max(_length - kit::toInt32(_timer / eraseDelay), 0);

    // _timer has not changed since the two lines above, so this holds in the frames where a step
    // was due.
    if ((_typing && _timer >= delay) || (_erasing && _timer >= eraseDelay)) {
        if (_typingVariation) {
            const double d = _typing ? delay : eraseDelay;
            const double spread = d * _typeVarPercent * 0.5;
            // The random start replaces the remainder. With delay 0.1 and a variation of 0.5 the
            // spread is 0.025, so the next step is due after 0.075 to 0.125.
            _timer = PxG::random ? PxG::random->float_(-spread, spread) : 0;
        } else {
            // By delay while erasing too: a timer between eraseDelay and delay steps again next frame.
            _timer = std::fmod(_timer, delay);
        }
        // One sound per step, even when the step covers several characters.
        playStepSound();
    }

    helperString = prefix + _finalText.substr(0, offsetOf(_finalText, _length));

    if (showCursor) {
        _cursorTimer += elapsed;
        // Must be read before the cursor is appended, since the length of helperString gives the
        // position of the next character.
        const std::string next = charAt(prefix + _finalText, charCount(helperString));
        // The cursor shows in the second half of each blink period: with 0.5, after 0.25. It is
        // left out just before a line break.
        if (_cursorTimer > cursorBlinkSpeed * 0.5 && next != "\n") helperString += charAt(cursorCharacter, 0);
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    if (helperString != get_text()) {
        set_text(helperString);
        // onComplete clears _typing, so later text changes, such as cursor blinks, do not report
        // completion again.
        if (_length >= charCount(_finalText) && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }

    PxText::update(elapsed);
}

void PxTypeText::playStepSound() {
    // useDefaultSound takes precedence over the list, here and in stopSounds.
    if (sounds && !useDefaultSound) {
        if (!finishSounds)
            for (const auto& sound : *sounds)
                if (sound) sound->stop();
        // An empty list plays nothing.
        const auto picked = PxG::random ? PxG::random->getObject(*sounds) : nullptr;
        if (picked) picked->play(!finishSounds);
    } else if (useDefaultSound && _sound) {
        _sound->play(!finishSounds);
    }
}

// Does not consult finishSounds, so completion cuts off sounds that steps would have let finish.
void PxTypeText::stopSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else if (sounds) {
        for (const auto& sound : *sounds)
            if (sound) sound->stop();
    }
}

void PxTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    stopSounds();
    // A copy is called because the callback may call start, which replaces completeCallback while
    // it runs. autoErase and waitTime are read afterwards, so the callback can still change them.
    if (const auto callback = completeCallback) callback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void PxTypeText::onErased() {
    _timer = 0;
    // Cleared before the callback, so that a call to erase or start from inside it is not undone.
    _erasing = false;
    if (const auto callback = eraseCallback) callback();
}

void PxTypeText::loadDefaultSound() {
    // Without a sound front end _sound is null, and playing and stopping skip it.
    _sound = PxG::sound ? PxG::sound->load(TYPE_SOUND) : nullptr;
}

}  // namespace pxe::addons::text

// StatBox: setting up, repairing, recording and storing the statistics, and writing the text report.
#include "game/helpers/StatBox.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/util/PxSave.hpp"
#include "engine/util/PxStoreTextCache.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SaveFailures.hpp"
#include "game/helpers/detail/StoreBinding.hpp"
#include "kit/Files.hpp"

namespace helpers {
namespace {

using pxe::util::PxSaveArray;
using pxe::util::PxSaveRecord;
using pxe::util::PxSaveValue;
using pxe::util::PxStringUtil;

// The leading decimal digits of a part as a number; 0 when it starts with anything else.
double leadingDigits(std::string_view part) {
    double value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Seconds in a stored time text: with fewer than four ":"-separated parts, minutes and seconds (a third
// part is ignored); with four or more, hours, minutes and seconds. "1:23.45" gives 83.
double timeTextToSeconds(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    const auto part = [&parts](std::size_t i) { return i < parts.size() ? leadingDigits(parts[i]) : 0.0; };
    if (parts.size() >= 4) return part(0) * 3600 + part(1) * 60 + part(2);
    return part(0) * 60 + part(1);
}

// Seconds: a try longer than 100 hours is no try of one level.
constexpr double MAX_TRY_TIME = 100 * 3600;

bool plausible(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 && seconds <= MAX_TRY_TIME;
}

// Seconds that count: non-finite, negative or implausibly long times count 0.
double countable(double seconds) {
    return plausible(seconds) ? seconds : 0;
}

// A statistics record the game can use: a first start's (no "hasData") or one whose "stats" is a list.
bool usableStats(const PxSaveRecord& data) {
    return data.get("hasData").isNull() || data.getArray("stats") != nullptr;
}

// The oldest tries past the limit are let go; true when there were any.
bool keepNewest(PxSaveArray& tries) {
    if (tries.items.size() <= StatBox::MAX_TRIES) return false;
    tries.items.erase(tries.items.begin(),
                      tries.items.end() - static_cast<std::ptrdiff_t>(StatBox::MAX_TRIES));
    return true;
}

// A stored field as the report prints it, appended to out: text as it is, numbers as %.15g, flags as true or
// false.
void appendText(std::string& out, const PxSaveValue& value) {
    if (const std::string* s = value.asString()) {
        out += *s;
    } else if (const auto b = value.asBool()) {
        out += *b ? "true" : "false";
    } else if (const auto n = value.asFloat()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", *n);
        out += buffer;
    }
}

// The keys of a try, made once: the report looks them up in every try.
const std::string RAW_TIME = "rawTime", TIME = "time", DEATHS = "deaths", BEAT = "beat";

std::string textOf(const PxSaveValue& value) {
    std::string text;
    appendText(text, value);
    return text;
}

std::string localDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H:%M:%S", &local);
    return buffer;
}

// One level's part of the report appended to out: its label, a line per try and its total; gives the
// seconds of its tries.
double appendPart(std::string& out, const PxSaveRecord& entry) {
    out += '\n';
    appendText(out, entry.get("level"));
    out += "\n----------\n";
    double levelTotal = 0;
    if (const auto tries = entry.getArray("tries")) {
        for (const auto& tryItem : tries->items) {
            const auto attempt = tryItem.asRecord();
            if (!attempt) continue;
            levelTotal += countable(attempt->get(RAW_TIME).asNumber().value_or(0));
            out += "Time: ";
            appendText(out, attempt->get(TIME));
            out += "\tDeaths: ";
            appendText(out, attempt->get(DEATHS));
            out += "\tBeat: ";
            appendText(out, attempt->get(BEAT));
            out += '\n';
        }
    }
    out += "\tTotal: " + PxStringUtil::formatTime(levelTotal, true) + "\n";
    return levelTotal;
}

std::string reportEnd(double seconds) {
    return "\n\n------------\nTotal Time: " + PxStringUtil::formatTime(seconds);
}

std::shared_ptr<PxSaveRecord> makeEntry(const std::string& level) {
    auto entry = pxe::util::makeSaveRecord();
    entry->set("level", level);
    entry->set("tries", pxe::util::makeSaveArray());
    return entry;
}

}  // namespace

StatBox::StatBox() : _saveFile(std::make_shared<pxe::util::PxSave>()), _stats(pxe::util::makeSaveArray()) {
    kit::removeStaleTemporaries(REPORT_FILE);
    // A store whose statistics cannot be used is kept aside by the store itself and its backup tried.
    _saveFile->usable = usableStats;
    _saveFile->textCache = std::make_shared<pxe::util::PxStoreTextCache>("stats");
    // At the tries cap the store is some 4 MB, whose syncs would hold the level end for a few frames.
    _saveFile->inBackground = true;
    SaveFailures::watch(*_saveFile);
    detail::bindOrKeepInMemory(*_saveFile, STORE_NAME);
    if (_saveFile->data->get("hasData").isNull() || !loadStats()) {
        buildFresh();
    } else {
        repair();
    }
}

void StatBox::buildFresh() {
    _stats = pxe::util::makeSaveArray();
    _saveFile->data->set("hasData", true);
    if (Reg::levelManager)
        for (const auto& level : Reg::levelManager->getAllWorldLevelStrings())
            _stats->items.emplace_back(makeEntry(level));
    saveStats();
}

bool StatBox::loadStats() {
    _stats->items.clear();
    const auto& data = _saveFile->data;
    if (!data || data->get("hasData").isNull()) return true;
    auto stored = data->getArray("stats");
    if (!stored) return false;
    _stats = stored;
    return true;
}

void StatBox::repair() {
    std::vector<std::string> levels;
    if (Reg::levelManager) levels = Reg::levelManager->getAllWorldLevelStrings();
    std::vector<std::string> seen;
    std::erase_if(_stats->items, [&](const PxSaveValue& item) {
        const auto entry = item.asRecord();
        if (!entry || levels.empty()) return false;
        const auto level = entry->getString("level");
        const bool known = level && std::find(levels.begin(), levels.end(), *level) != levels.end();
        if (!known || std::find(seen.begin(), seen.end(), *level) != seen.end()) return true;
        seen.push_back(*level);
        return false;
    });
    for (const auto& item : _stats->items) {
        const auto entry = item.asRecord();
        if (!entry) continue;
        changeEntry(*entry, [](PxSaveRecord& changing) {
            bool changed = false;
            if (!changing.getArray("tries")) {
                changing.set("tries", pxe::util::makeSaveArray());
                changed = true;
            }
            const auto tries = changing.getArray("tries");
            changed |= keepNewest(*tries);
            for (const auto& tryItem : tries->items) {
                const auto attempt = tryItem.asRecord();
                if (!attempt) continue;
                const auto raw = attempt->getFloat("rawTime");
                if (raw && *raw != 0 && plausible(*raw)) continue;
                const double seconds = countable(timeTextToSeconds(textOf(attempt->get("time"))));
                // The same number already stored as a float is no change.
                if (raw && *raw == seconds && attempt->get("rawTime").kind() == pxe::util::PxSaveKind::Float)
                    continue;
                attempt->set("rawTime", seconds);
                changed = true;
            }
            return changed;
        });
    }
}

void StatBox::changeEntry(PxSaveRecord& entry, const std::function<bool(PxSaveRecord&)>& change) {
    if (change(entry)) _saveFile->textCache->changed(&entry);
}

void StatBox::countDeath(const std::shared_ptr<pxe::PxBasic>& /*killed*/) {
    ++_currentDeaths;
}

void StatBox::registerStats(double time, bool beat) {
    try {
        time = countable(time);
        const std::string level = Reg::levelManager ? Reg::levelManager->getCurrentWorldLevelString() : "";
        const std::string timeText = PxStringUtil::formatTime(time, true);
        const std::string deathsText = std::to_string(_currentDeaths);
        _currentDeaths = 0;
        // With one entry per level (see repair), only that entry's part of the report is made again.
        const PxSaveRecord* changed = nullptr;
        bool several = false;
        for (const auto& item : _stats->items) {
            const auto entry = item.asRecord();
            if (!entry || entry->getString("level") != level) continue;
            changeEntry(*entry, [&](PxSaveRecord& changing) {
                auto tries = changing.getArray("tries");
                if (!tries) changing.set("tries", tries = pxe::util::makeSaveArray());
                auto attempt = pxe::util::makeSaveRecord();
                attempt->set("rawTime", time);
                attempt->set("beat", beat ? "true" : "false");
                attempt->set("time", timeText);
                attempt->set("deaths", deathsText);
                tries->items.emplace_back(attempt);
                keepNewest(*tries);
                return true;
            });
            several = changed != nullptr;
            changed = entry.get();
        }
        store(several ? nullptr : changed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Statistics not recorded: %s\n", error.what());
    }
    totalStagePlayTime = 0;
}

void StatBox::saveStats() {
    // The statistics may have changed anywhere: the whole store text is made again.
    _saveFile->textCache->clear();
    store(nullptr);
}

void StatBox::store(const PxSaveRecord* changed) {
    const bool saving = flushStore(false);
    try {
        // Made in any case: the parts kept are those of the entries as they now are.
        std::string text = reportFromParts(changed);
        if (saving) writeReport(std::move(text));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s not written: %s\n", REPORT_FILE, error.what());
    }
}

bool StatBox::flushStore(bool atQuit) {
    // A store bound only now holds what was on disk: it is marked as set up like a first start's.
    detail::rebindIfUnbound(*_saveFile, STORE_NAME);
    if (_saveFile->data->get("hasData").isNull()) _saveFile->data->set("hasData", true);
    _saveFile->data->set("stats", _stats);
    // Said when the write fails: at once, or at the first frame after it landed.
    const auto done = [unsaved = _unsaved, atQuit, inMemory = _saveFile->keptInMemory()](bool written) {
        *unsaved = !written;
        if (!written)
            SaveFailures::sayNotSaved(SaveFailures::Store::STATISTICS, STORE_NAME, atQuit, inMemory);
    };
    // An unbound save answers no callback.
    if (_saveFile->checkBinding()) return _saveFile->flush(0, done);
    SaveFailures::failedNotOpen(STORE_NAME);
    done(false);
    return false;
}

void StatBox::retryUnsavedAtQuit(bool diskHangs) {
    if (!*_unsaved) return;
    if (diskHangs)
        SaveFailures::sayNotSaved(SaveFailures::Store::STATISTICS, STORE_NAME, true);
    else if (flushStore(true))
        exportStats();  // the report the failed save skipped, once this one lands
}

void StatBox::exportStats() {
    try {
        writeReport(reportText());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s not written: %s\n", REPORT_FILE, error.what());
    }
}

void StatBox::writeReport(std::string text) {
    // Behind the store's write, and only once it has landed: the report never shows a try the store lacks.
    kit::writeReportAfterStores(REPORT_FILE, std::move(text), [](const kit::WriteResult& result) {
        // Skipped (no error) after a failed store write, which is told already.
        if (result.written || result.error.empty()) return;
        std::fprintf(stderr, "%s not written: %s\n", REPORT_FILE, result.error.c_str());
        std::error_code ec;
        const auto whole = std::filesystem::absolute(REPORT_FILE, ec);
        if (Reg::saveFailures) Reg::saveFailures->failed(ec ? REPORT_FILE : whole.string(), result);
    });
}

std::string StatBox::reportText() const {
    std::string text = "Stats generated on " + localDateText() + "\n\n\n";
    double overall = 0;
    for (const auto& item : _stats->items)
        if (const auto entry = item.asRecord()) overall += appendPart(text, *entry);
    text += reportEnd(overall);
    return text;
}

std::string StatBox::reportFromParts(const PxSaveRecord* changed) {
    std::vector<ReportPart> parts;
    parts.reserve(_stats->items.size());
    std::size_t kept = 0, size = 0;
    for (const auto& item : _stats->items) {
        auto entry = item.asRecord();
        if (!entry) continue;
        // Parts keep their entries' order: an unchanged entry's part is found after the last one taken.
        std::size_t at = kept;
        while (at < _reportParts.size() && _reportParts[at].entry != entry) ++at;
        if (changed && entry.get() != changed && at < _reportParts.size()) {
            parts.push_back(std::move(_reportParts[at]));
            kept = at + 1;
        } else {
            ReportPart part{entry, {}, 0};
            part.seconds = appendPart(part.text, *entry);
            parts.push_back(std::move(part));
        }
        size += parts.back().text.size();
    }
    _reportParts = std::move(parts);
    std::string text = "Stats generated on " + localDateText() + "\n\n\n";
    text.reserve(text.size() + size + 64);
    double overall = 0;
    for (const auto& part : _reportParts) {
        text += part.text;
        overall += part.seconds;
    }
    text += reportEnd(overall);
    return text;
}

}  // namespace helpers

// StatBox: setting up, repairing, recording and storing the statistics, and writing the text report.
#include "game/helpers/StatBox.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/util/PxSave.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/detail/StoreBinding.hpp"
#include "kit/Files.hpp"

namespace helpers {
namespace {

using pxe::util::PxSaveArray;
using pxe::util::PxSaveRecord;
using pxe::util::PxSaveValue;
using pxe::util::PxStringUtil;

// Bad store files moved aside are numbered from 1, as the engine's store numbers its own.
constexpr int MAX_CORRUPT_COPIES = 1000;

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

// Seconds that count: non-finite or negative times count 0.
double countable(double seconds) {
    return std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
}

// A stored field as the report prints it: text as it is, numbers as %.15g, flags as true or false.
std::string textOf(const PxSaveValue& value) {
    if (const std::string* s = value.asString()) return *s;
    if (const auto b = value.asBool()) return *b ? "true" : "false";
    if (const auto n = value.asFloat()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", *n);
        return buffer;
    }
    return "";
}

std::string localDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H:%M:%S", &local);
    return buffer;
}

std::shared_ptr<PxSaveRecord> makeEntry(const std::string& level) {
    auto entry = pxe::util::makeSaveRecord();
    entry->set("level", level);
    entry->set("tries", pxe::util::makeSaveArray());
    return entry;
}

}  // namespace

StatBox::StatBox() : _stats(pxe::util::makeSaveArray()), _saveFile(std::make_shared<pxe::util::PxSave>()) {
    detail::bindOrKeepInMemory(*_saveFile, STORE_NAME);
    if (_saveFile->data->get("hasData").isNull()) {
        buildFresh();
    } else if (!loadStats()) {
        std::fprintf(stderr, "Statistics store %s holds no list of statistics; started afresh.\n",
                     STORE_NAME);
        keepBadFileAside();
        buildFresh();
    }
    repair();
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
    for (const auto& item : _stats->items) {
        const auto entry = item.asRecord();
        if (!entry) continue;
        if (!entry->getArray("tries")) entry->set("tries", pxe::util::makeSaveArray());
        for (const auto& tryItem : entry->getArray("tries")->items) {
            const auto attempt = tryItem.asRecord();
            if (!attempt) continue;
            // A stored NaN is a non-zero number and stays; it counts 0 in the report.
            const auto raw = attempt->getFloat("rawTime");
            if (!raw || *raw == 0) attempt->set("rawTime", timeTextToSeconds(textOf(attempt->get("time"))));
        }
    }
}

void StatBox::keepBadFileAside() {
    if (!_saveFile->checkBinding()) return;
    const auto store = pxe::util::PxSave::defaultStore();
    const std::string file = pxe::util::PxSave::fileName(STORE_NAME);
    if (!store || !store->exists(file)) return;
    for (int n = 1; n <= MAX_CORRUPT_COPIES; ++n) {
        const std::string aside = file + ".corrupt-" + std::to_string(n);
        if (store->exists(aside)) continue;
        if (store->rename(file, aside)) return;
        break;
    }
    // The unusable file cannot be kept aside: it is not replaced either.
    std::fprintf(stderr, "Statistics store %s cannot be moved aside; statistics are kept in memory only.\n",
                 file.c_str());
    _saveFile->destroy();
    _saveFile->data = pxe::util::makeSaveRecord();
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
        for (const auto& item : _stats->items) {
            const auto entry = item.asRecord();
            if (!entry || entry->getString("level") != level) continue;
            auto tries = entry->getArray("tries");
            if (!tries) entry->set("tries", tries = pxe::util::makeSaveArray());
            auto attempt = pxe::util::makeSaveRecord();
            attempt->set("rawTime", time);
            attempt->set("beat", beat ? "true" : "false");
            attempt->set("time", timeText);
            attempt->set("deaths", deathsText);
            tries->items.emplace_back(attempt);
        }
        saveStats();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Statistics not recorded: %s\n", error.what());
    }
    totalStagePlayTime = 0;
}

void StatBox::saveStats() {
    // A store bound only now holds what was on disk: it is marked as set up like a first start's.
    detail::rebindIfUnbound(*_saveFile, STORE_NAME);
    if (_saveFile->data->get("hasData").isNull()) _saveFile->data->set("hasData", true);
    _saveFile->data->set("stats", _stats);
    _saveFile->flush();
    exportStats();
}

void StatBox::exportStats() {
    try {
        std::string error;
        if (!kit::writeFileAtomically(REPORT_FILE, reportText(), error))
            std::fprintf(stderr, "%s not written: %s\n", REPORT_FILE, error.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s not written: %s\n", REPORT_FILE, error.what());
    }
}

std::string StatBox::reportText() const {
    std::string text = "Stats generated on " + localDateText() + "\n\n\n";
    double overall = 0;
    for (const auto& item : _stats->items) {
        const auto entry = item.asRecord();
        if (!entry) continue;
        text += "\n" + textOf(entry->get("level")) + "\n----------\n";
        double levelTotal = 0;
        if (const auto tries = entry->getArray("tries")) {
            for (const auto& tryItem : tries->items) {
                const auto attempt = tryItem.asRecord();
                if (!attempt) continue;
                const double raw = countable(attempt->getNumber("rawTime").value_or(0));
                levelTotal += raw;
                overall += raw;
                text += "Time: " + textOf(attempt->get("time")) +
                        "\tDeaths: " + textOf(attempt->get("deaths")) +
                        "\tBeat: " + textOf(attempt->get("beat")) + "\n";
            }
        }
        text += "\tTotal: " + PxStringUtil::formatTime(levelTotal, true) + "\n";
    }
    text += "\n\n------------\nTotal Time: " + PxStringUtil::formatTime(overall);
    return text;
}

}  // namespace helpers

// The kept text of a record with one long array: it reads back as the record through edits and restarts,
// keeps the texts of unchanged elements and takes over a text of the plain writer.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>

#include "engine/util/PxStoreText.hpp"
#include "engine/util/PxStoreTextCache.hpp"

namespace {

using namespace pxe::util;

// A record shaped like the statistics: {"hasData": true, "stats": [{"level", "tries": [{...}, ...]}, ...]}.
struct KeptTextModel {
    std::shared_ptr<PxSaveRecord> record = makeSaveRecord();
    std::shared_ptr<PxSaveArray> stats = makeSaveArray();
    std::mt19937 random{7};

    KeptTextModel() {
        record->set("hasData", true);
        record->set("stats", stats);
        for (int i = 0; i < 6; ++i) stats->items.push_back(entry("1-" + std::to_string(i)));
    }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
    static PxSaveValue fields(std::initializer_list<std::pair<std::string, PxSaveValue>> values) {
        auto r = makeSaveRecord();
        for (const auto& [k, v] : values) r->set(k, v);
        return r;
    }
    static PxSaveValue entry(const std::string& level) {
        return fields({{"level", level}, {"tries", makeSaveArray()}});
    }
    // Few distinct texts, so that strings repeat within and across entries as real tries' do.
    PxSaveValue attempt() {
        const double seconds = 5 + static_cast<double>(pick(40)) / 4;
        return fields({{"rawTime", seconds},
                       {"beat", pick(2) ? "true" : "false"},
                       {"time", "0:" + std::to_string(seconds)},
                       {"deaths", std::to_string(pick(4))}});
    }
    static std::shared_ptr<PxSaveArray> triesOf(const PxSaveValue& e) {
        const auto r = e.asRecord();
        return r ? r->getArray("tries") : nullptr;
    }
};

// The data a text reads back as, in one canonical text.
std::string dataOf(const std::string& text) {
    return PxStoreText::write(PxStoreText::read(text));
}

TEST(PxStoreTextCache, ReadsBackAsTheRecordThroughEditsAndRestarts) {
    KeptTextModel m;
    auto cache = std::make_unique<PxStoreTextCache>("stats");
    for (int step = 0; step < 600; ++step) {
        auto& items = m.stats->items;
        const std::size_t at = m.pick(items.size());
        const auto tries = KeptTextModel::triesOf(items[at]);
        switch (m.pick(step % 50 == 49 ? 9 : 8)) {
            case 0:
            case 1:
            case 2:  // a try recorded, the oldest let go past 12 (entry 0's first try changes shape often)
                if (!tries) continue;
                tries->items.push_back(m.attempt());
                if (tries->items.size() > 12) tries->items.erase(tries->items.begin());
                cache->changed(items[at].asRecord().get());
                break;
            case 3:  // the oldest try dropped
                if (!tries || tries->items.empty()) continue;
                tries->items.erase(tries->items.begin());
                cache->changed(items[at].asRecord().get());
                break;
            case 4:  // a new field in an entry
                if (!items[at].asRecord()) continue;
                items[at].asRecord()->set("note" + std::to_string(m.pick(3)), "n" + std::to_string(step));
                cache->changed(items[at].asRecord().get());
                break;
            case 5:  // an entry replaced by a new one, which needs no mark
                items[at] = KeptTextModel::entry("2-" + std::to_string(step));
                break;
            case 6:  // entries inserted and removed
                if (m.pick(2) || items.size() < 3)
                    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), KeptTextModel::entry("x"));
                else
                    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 7:  // elements that hold no container
                items[at] = m.pick(2) ? PxSaveValue("level") : PxSaveValue();
                break;
            case 8: {  // a restart: the text read again, through a new cache
                const std::string text = cache->write(*m.record);
                cache = std::make_unique<PxStoreTextCache>("stats");
                m.record = cache->read(text);
                m.stats = m.record->getArray("stats");
                ASSERT_EQ(cache->write(*m.record), text) << "an unchanged record read back keeps its text";
                break;
            }
        }
        const std::string text = cache->write(*m.record);
        ASSERT_EQ(dataOf(text), PxStoreText::write(m.record)) << "step " << step;
    }
}

// At the tries cap a recorded try changes one entry: the texts before and after it stay as they were.
TEST(PxStoreTextCache, OneChangedElementLeavesTheOthersText) {
    KeptTextModel m;
    for (auto& e : m.stats->items)
        for (int i = 0; i < 12; ++i) KeptTextModel::triesOf(e)->items.push_back(m.attempt());
    PxStoreTextCache cache("stats");
    std::string before = cache.write(*m.record);
    for (const std::size_t at : {0, 3, 5, 3, 0}) {
        const auto entry = m.stats->items[at].asRecord();
        const auto tries = entry->getArray("tries");
        tries->items.erase(tries->items.begin());
        tries->items.push_back(m.attempt());
        cache.changed(entry.get());
        const std::string after = cache.write(*m.record);
        ASSERT_EQ(dataOf(after), PxStoreText::write(m.record));
        // The bytes that differ lie after the label of the entry before and before the label of the next.
        std::size_t head = 0;
        while (head < std::min(before.size(), after.size()) && before[head] == after[head]) ++head;
        std::size_t tail = 0;
        while (tail < std::min(before.size(), after.size()) - head &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        const auto label = [&after](std::size_t i) { return after.find("y3:1-" + std::to_string(i)); };
        EXPECT_GT(head, at == 0 ? 0 : label(at - 1)) << "entry " << at;
        EXPECT_LE(after.size() - tail, at == 5 ? after.size() : label(at + 1)) << "entry " << at;
        before = after;
    }
}

// A text of the plain writer, whose entries refer to strings of the entries before them, reads as the same
// data, and the writes after it are whole again.
TEST(PxStoreTextCache, TakesOverTheTextOfThePlainWriter) {
    KeptTextModel m;
    for (auto& e : m.stats->items)
        for (int i = 0; i < 5; ++i) KeptTextModel::triesOf(e)->items.push_back(m.attempt());
    const std::string plain = PxStoreText::write(m.record);
    PxStoreTextCache cache("stats");
    const auto record = cache.read(plain);
    EXPECT_EQ(PxStoreText::write(record), plain);
    const auto entry = record->getArray("stats")->items[2].asRecord();
    entry->getArray("tries")->items.push_back(m.attempt());
    cache.changed(entry.get());
    EXPECT_EQ(dataOf(cache.write(*record)), PxStoreText::write(record));
}
}  // namespace

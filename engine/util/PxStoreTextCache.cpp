// PxStoreTextCache: each element's text kept with the strings it defines and borrows, and made again only
// when the element changed or no longer fits where it now starts.
#include "engine/util/PxStoreTextCache.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "engine/util/detail/StoreTextReader.hpp"
#include "engine/util/detail/StoreTextWriter.hpp"

namespace pxe::util {
namespace {

// Strings an element may define beyond what it needs, so that it can grow without moving the elements after
// it: a quarter more, at least this many.
constexpr std::size_t MIN_ROOM = 64;

using Keys = std::unordered_map<std::string, std::size_t>;

const void* containerOf(const PxSaveValue& value) {
    return std::visit(
        [](const auto& v) -> const void* {
            if constexpr (requires { v.get(); }) {
                return v.get();
            } else {
                return nullptr;
            }
        },
        value.storage());
}

}  // namespace

using detail::Keyed;
using detail::StoreTextReader;
using detail::StoreTextWriter;

struct PxStoreTextCache::Part {
    PxSaveValue element;
    std::string text;
    // The number the element's first string gets when read, and how many strings it defines.
    std::size_t firstString = 0, strings = 0;
    std::size_t weight = 0;
    // Keys defined before it that it refers to, and the keys it defines.
    std::vector<Keyed> borrowed, keys;
};

PxStoreTextCache::PxStoreTextCache(std::string field) : _field(std::move(field)) {}

PxStoreTextCache::~PxStoreTextCache() = default;

void PxStoreTextCache::clear() {
    _parts.clear();
    _changed.clear();
}

void PxStoreTextCache::changed(const void* container) {
    _changed.push_back(container);
}

namespace {

// Whether a kept text still reads as its element where it now starts: the same container, unchanged, at the
// same string number, and the keys it borrows still have their numbers.
bool stillFits(const PxSaveValue& kept, const PxSaveValue& element, std::size_t keptFirst, std::size_t first,
               const std::vector<Keyed>& borrowed, const Keys& lent,
               const std::vector<const void*>& changed) {
    const void* container = containerOf(element);
    if (!container || keptFirst != first || containerOf(kept) != container ||
        std::find(changed.begin(), changed.end(), container) != changed.end())
        return false;
    return std::all_of(borrowed.begin(), borrowed.end(), [&lent](const Keyed& key) {
        const auto it = lent.find(key.text);
        return it != lent.end() && it->second == key.number;
    });
}

}  // namespace

std::string PxStoreTextCache::write(const PxSaveRecord& record) {
    std::vector<Part> parts;
    const auto elements = [&](std::string& out, const PxSaveArray& array, std::size_t first,
                              const std::vector<Keyed>& headKeys) {
        // Every element may refer to the keys defined before the array and in the first element, whose
        // numbers stay put while the first element keeps its shape.
        Keys lent;
        for (const auto& key : headKeys) lent.emplace(key.text, key.number);
        std::size_t weight = 0;
        const std::size_t start = first;
        for (std::size_t i = 0; i < array.items.size(); ++i) {
            const PxSaveValue& element = array.items[i];
            Part* old = i < _parts.size() ? &_parts[i] : nullptr;
            if (old &&
                stillFits(old->element, element, old->firstString, first, old->borrowed, lent, _changed)) {
                parts.push_back(std::move(*old));
            } else {
                const bool same = old && containerOf(old->element) == containerOf(element);
                parts.push_back(make(element, first, lent,
                                     same ? std::optional(old->firstString + old->strings) : std::nullopt));
            }
            if (i == 0)
                for (const auto& key : parts.back().keys) lent.emplace(key.text, key.number);
            out += parts.back().text;
            first += parts.back().strings;
            weight += parts.back().weight;
        }
        return std::pair{first - start, weight};
    };
    StoreTextWriter w;
    try {
        w.recordWith(record, _field, elements);
    } catch (...) {
        clear();
        throw;
    }
    _parts = std::move(parts);
    _changed.clear();
    std::string text = w.take();
    if (w.readWeight() > text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT)
        throw PxStoreError(
            "Cannot serialize data that would read back as more than " +
            std::to_string(text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT) +
            " values and characters");
    return text;
}

PxStoreTextCache::Part PxStoreTextCache::make(const PxSaveValue& element, std::size_t first,
                                              const std::unordered_map<std::string, std::size_t>& lent,
                                              std::optional<std::size_t> end) const {
    // Elements sit in the record's array: two containers deep.
    const auto written = [&](std::size_t pad) {
        StoreTextWriter w(first, pad, 2, &lent);
        w.value(element);
        Part part{element, {}, first, w.strings(), w.readWeight(), w.borrowed(), w.keys()};
        part.text = w.take();
        return std::pair{std::move(part), w.references()};
    };
    auto [part, references] = written(0);
    std::size_t pad = std::min(references, std::max(MIN_ROOM, part.strings / 4));
    // Ending where it ended before leaves every later element's numbers as they were.
    if (end && *end >= first + part.strings && *end - first - part.strings <= references)
        pad = *end - first - part.strings;
    return pad ? written(pad).first : std::move(part);
}

std::shared_ptr<PxSaveRecord> PxStoreTextCache::read(std::string_view text) {
    clear();
    std::vector<detail::ElementSpan> spans;
    StoreTextReader r(text);
    r.capture(_field, spans);
    PxSaveValue value;
    r.value(value);
    auto record = value.asRecord();
    if (!record) throw PxStoreError("Store text does not hold a record");
    const auto array = record->getArray(_field);
    if (!array || spans.size() != array->items.size()) return record;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        detail::ElementSpan& span = spans[i];
        // An element that refers to a container is written again at the next write.
        if (span.objects) {
            _parts.emplace_back();
            continue;
        }
        _parts.push_back({array->items[i], std::string(text.substr(span.begin, span.end - span.begin)),
                          span.firstString, span.strings, span.weight, std::move(span.borrowed),
                          std::move(span.keys)});
    }
    return record;
}

}  // namespace pxe::util

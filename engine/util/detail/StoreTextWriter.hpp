// StoreTextWriter: the store text of a value, or of a record whose one array's elements come as texts of
// their own (PxStoreTextCache), with what the reader will count of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxStoreText.hpp"
#include "engine/util/detail/StoreTextFormat.hpp"

namespace pxe::util::detail {

class StoreTextWriter {
public:
    StoreTextWriter() = default;
    // A text read after firstString strings were defined and depth containers were entered; the first pad
    // strings it would refer to are defined again instead (the same data, more definitions). Keys found in
    // lent are referred to there.
    StoreTextWriter(std::size_t firstString, std::size_t pad, int depth,
                    const std::unordered_map<std::string, std::size_t>* lent)
        : _lent(lent), _next(firstString), _first(firstString), _pad(pad), _depth(depth) {}

    std::string take() { return std::move(_out); }
    // What the reader counts against its budget for this text: values, string and byte characters.
    std::size_t readWeight() const { return _weight; }
    // Strings this text defines, and references it makes to them.
    std::size_t strings() const { return _next - _first; }
    std::size_t references() const { return _references; }
    const std::vector<Keyed>& borrowed() const { return _borrowed; }
    const std::vector<Keyed>& keys() const { return _keys; }

    // A record whose field holds an array written by elements(out, array, firstString, keys), which appends
    // the elements' texts to out and gives the strings they define and their read weight; keys are the keys
    // defined before the array.
    template <typename Elements>
    void recordWith(const PxSaveRecord& record, const std::string& field, Elements elements) {
        ++_weight;
        Nest nest(*this);
        _out += 'o';
        for (const auto& [k, e] : record.entries()) {
            string(k, true);
            const auto array = k == field ? e.asArray() : nullptr;
            if (!array) {
                value(e);
                continue;
            }
            Nest inner(*this);
            ++_weight;
            _out += 'a';
            const auto [strings, weight] = elements(_out, *array, _next, _keys);
            _next += strings;
            _weight += weight;
            _out += 'h';
        }
        _out += 'g';
    }

    void value(const PxSaveValue& v);

private:
    // Counts container nesting; data deeper than the reader accepts (or containing itself) stops the write.
    struct Nest {
        explicit Nest(StoreTextWriter& w_) : w(w_) {
            if (++w_._depth > PxStoreText::MAX_DEPTH)
                throw PxStoreError("Cannot serialize data nested deeper than " +
                                   std::to_string(PxStoreText::MAX_DEPTH) + " levels");
        }
        ~Nest() { --w._depth; }
        StoreTextWriter& w;
    };

    // A record or a string map: each string key followed by its value, between the two tags.
    void keyed(const PxOrderedMap<std::string>& map, char open, char close);
    void integer(std::int32_t v);
    void floating(double v);
    void string(const std::string& s, bool key = false);
    void sequenceWithNullRuns(const std::vector<PxSaveValue>& items);
    void bytes(const std::vector<std::uint8_t>& b);

    std::string _out;
    std::unordered_map<std::string, std::size_t> _strings;
    // Keys defined before this text that it may refer to, and those it did; the keys it defined itself.
    const std::unordered_map<std::string, std::size_t>* _lent = nullptr;
    std::vector<Keyed> _borrowed, _keys;
    // The number the next string defined gets, from _first on.
    std::size_t _next = 0, _first = 0;
    std::size_t _pad = 0, _references = 0;
    int _depth = 0;
    std::size_t _weight = 0;
};

}  // namespace pxe::util::detail

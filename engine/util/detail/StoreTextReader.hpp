// StoreTextReader: the bounded reader of the store text, which can note where each element of one array sits
// in the text (PxStoreTextCache keeps those texts).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxStoreText.hpp"
#include "engine/util/detail/StoreTextFormat.hpp"

namespace pxe::util::detail {

// Where one element of the captured array sits in the text, and what it needs of the strings before it.
struct ElementSpan {
    std::size_t begin = 0, end = 0, firstString = 0, strings = 0, weight = 0;
    // Strings before it that it refers to, and the keys it defines.
    std::vector<Keyed> borrowed, keys;
    // It refers to a container, which the cache's texts never do.
    bool objects = false;
};

class StoreTextReader {
public:
    explicit StoreTextReader(std::string_view text)
        : _s(text), _maxWeight(text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT) {}

    // While reading, notes the span of every element of the array in the top record's field.
    void capture(const std::string& field, std::vector<ElementSpan>& spans);

    // Reads one value into out and gives its height: 0 for a leaf, 1 + the tallest child for a container.
    int value(PxSaveValue& out);

private:
    struct ObjectEntry {
        PxSaveValue value;
        std::size_t weight;  // values, string and byte characters it holds, itself included
        int height;
        bool complete;  // false while its contents are being read
    };

    // A container being read: pushed on the object table first, depth and budget checked.
    class Enter {
    public:
        Enter(StoreTextReader& r, PxSaveValue v)
            : _r(r), _index(r._objects.size()), _startWeight(r._weight - 1) {
            if (++r._depth > PxStoreText::MAX_DEPTH)
                r.fail("Store text nested deeper than " + std::to_string(PxStoreText::MAX_DEPTH) + " levels");
            r._objects.push_back({std::move(v), 0, 0, false});
        }
        ~Enter() { --_r._depth; }
        void child(int height) {
            if (height > _tallest) _tallest = height;
        }
        int done() {
            auto& e = _r._objects[_index];
            e.weight = _r._weight - _startWeight;
            e.height = _tallest + 1;
            e.complete = true;
            return e.height;
        }

    private:
        StoreTextReader& _r;
        std::size_t _index;
        std::size_t _startWeight;
        int _tallest = 0;
    };

    [[noreturn]] void fail(const std::string& message) { throw PxStoreError(message); }

    void addWeight(std::size_t n);
    bool atEnd() const { return _pos >= _s.size(); }
    char peek() const { return _s[_pos]; }

    // An optional "-" and decimal digits; no digits read as 0; beyond the 32-bit range the text is refused.
    std::int32_t integer();
    double floating();
    std::size_t length(const char* message);

    // "y" or "R"; any other value is no string.
    std::string string();

    // A back-reference to a finished container, date or bytes; one still being read would make a cycle.
    int reference(PxSaveValue& out);

    // A record or a string map: string keys, each followed by its value, up to the end tag.
    template <typename Map>
    int keyed(PxSaveValue& out, char end, const char* message, const char* keyMessage);

    template <typename Items>
    int sequence(PxSaveValue& out, Items& items, bool nullRuns, const char* message);
    int array(PxSaveValue& out);
    int list(PxSaveValue& out);
    int intMap(PxSaveValue& out);
    int objectMap(PxSaveValue& out);

    // Either a local "YYYY-MM-DD hh:mm:ss" or milliseconds since the epoch; only finite times are dates.
    PxSaveDate date();
    std::shared_ptr<PxSaveBytes> bytes();

    std::string_view _s;
    std::size_t _pos = 0;
    std::size_t _weight = 0;
    std::size_t _maxWeight;
    int _depth = 0;
    std::vector<std::string> _strings;
    std::vector<ObjectEntry> _objects;
    const std::string* _captureField = nullptr;
    std::vector<ElementSpan>* _spans = nullptr;
    bool _capturing = false;
    // The element of the captured array being read.
    ElementSpan* _element = nullptr;
};

}  // namespace pxe::util::detail

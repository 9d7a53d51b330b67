// The dynamic values a store holds: scalars, strings, shared containers, dates and bytes, with type-checked
// reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace pxe::util {

// The kinds the store text carries, one per tag family of the format.
enum class PxSaveKind {
    Null,
    Bool,
    Int,
    Float,
    String,
    Array,
    Record,
    List,
    StringMap,
    IntMap,
    ObjectMap,
    Date,
    Bytes
};

class PxSaveValue;
class PxSaveRecord;
struct PxSaveArray;
struct PxSaveList;
struct PxSaveStringMap;
struct PxSaveIntMap;
struct PxSaveObjectMap;
struct PxSaveBytes;
namespace detail {
struct SaveRelease;
}

// Milliseconds since the epoch (UTC).
struct PxSaveDate {
    double ms = 0.0;
};

// One store value. Containers and bytes are shared: copying a value copies the reference, as the format's
// back-references expect; scalars, strings and dates are copied.
class PxSaveValue {
public:
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, double, std::string, std::shared_ptr<PxSaveArray>,
                     std::shared_ptr<PxSaveRecord>, std::shared_ptr<PxSaveList>,
                     std::shared_ptr<PxSaveStringMap>, std::shared_ptr<PxSaveIntMap>,
                     std::shared_ptr<PxSaveObjectMap>, PxSaveDate, std::shared_ptr<PxSaveBytes>>;

    PxSaveValue() = default;
    PxSaveValue(std::nullptr_t) {}
    PxSaveValue(bool v) : _v(v) {}
    PxSaveValue(std::int32_t v) : _v(v) {}
    PxSaveValue(double v) : _v(v) {}
    PxSaveValue(std::string v) : _v(std::move(v)) {}
    PxSaveValue(std::string_view v) : _v(std::string(v)) {}
    PxSaveValue(const char* v) : _v(std::string(v)) {}
    PxSaveValue(PxSaveDate v) : _v(v) {}
    // An empty pointer gives null.
    PxSaveValue(std::shared_ptr<PxSaveArray> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveRecord> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveList> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveStringMap> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveIntMap> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveObjectMap> v) : _v(wrap(std::move(v))) {}
    PxSaveValue(std::shared_ptr<PxSaveBytes> v) : _v(wrap(std::move(v))) {}

    // The last reference to a container releases the whole tree below it without recursion, so that no
    // depth of nesting built in memory can exhaust the stack.
    ~PxSaveValue();
    PxSaveValue(const PxSaveValue&) = default;
    PxSaveValue(PxSaveValue&&) noexcept = default;
    PxSaveValue& operator=(const PxSaveValue&) = default;
    PxSaveValue& operator=(PxSaveValue&&) noexcept = default;

    PxSaveKind kind() const { return static_cast<PxSaveKind>(_v.index()); }
    bool isNull() const { return kind() == PxSaveKind::Null; }

    // Each typed read gives nothing unless the value is of that kind.
    std::optional<bool> asBool() const;
    std::optional<std::int32_t> asInt() const;
    // Integers and finite floating-point numbers; NaN and the infinities give nothing.
    std::optional<double> asNumber() const;
    // Any floating-point number, NaN and the infinities included (integers too, widened).
    std::optional<double> asFloat() const;
    const std::string* asString() const { return std::get_if<std::string>(&_v); }
    std::optional<PxSaveDate> asDate() const;
    std::shared_ptr<PxSaveArray> asArray() const { return shared<PxSaveArray>(); }
    std::shared_ptr<PxSaveRecord> asRecord() const { return shared<PxSaveRecord>(); }
    std::shared_ptr<PxSaveList> asList() const { return shared<PxSaveList>(); }
    std::shared_ptr<PxSaveStringMap> asStringMap() const { return shared<PxSaveStringMap>(); }
    std::shared_ptr<PxSaveIntMap> asIntMap() const { return shared<PxSaveIntMap>(); }
    std::shared_ptr<PxSaveObjectMap> asObjectMap() const { return shared<PxSaveObjectMap>(); }
    std::shared_ptr<PxSaveBytes> asBytes() const { return shared<PxSaveBytes>(); }

    const Storage& storage() const { return _v; }

private:
    template <typename T>
    static Storage wrap(std::shared_ptr<T> v) {
        return v ? Storage(std::move(v)) : Storage();
    }
    template <typename T>
    std::shared_ptr<T> shared() const {
        auto p = std::get_if<std::shared_ptr<T>>(&_v);
        return p ? *p : nullptr;
    }

    friend struct detail::SaveRelease;

    Storage _v;
};

struct PxSaveArray {
    std::vector<PxSaveValue> items;
};

// A linked list in the format; in memory an ordered sequence like the array, kept apart so it is written back
// as one.
struct PxSaveList {
    std::vector<PxSaveValue> items;
};

struct PxSaveBytes {
    std::vector<std::uint8_t> data;
};

// Entries keyed by name or number, kept in insertion order; setting an existing key replaces its value in
// place.
template <typename Key>
class PxOrderedMap {
public:
    using Entry = std::pair<Key, PxSaveValue>;

    // Null when absent.
    const PxSaveValue& get(const Key& key) const;
    void set(const Key& key, PxSaveValue value);
    bool has(const Key& key) const { return _index.count(key) != 0; }
    bool remove(const Key& key);
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    friend struct detail::SaveRelease;

    std::vector<Entry> _entries;
    std::unordered_map<Key, std::size_t> _index;
};

struct PxSaveStringMap : PxOrderedMap<std::string> {};
struct PxSaveIntMap : PxOrderedMap<std::int32_t> {};

// Keys are values of any kind; entries stay in the order they were added.
struct PxSaveObjectMap {
    std::vector<std::pair<PxSaveValue, PxSaveValue>> entries;
};

// An anonymous record of named fields, the shape of a store's data. Fields keep their insertion order.
class PxSaveRecord : public PxOrderedMap<std::string> {
public:
    std::optional<bool> getBool(const std::string& name) const { return get(name).asBool(); }
    std::optional<std::int32_t> getInt(const std::string& name) const { return get(name).asInt(); }
    std::optional<double> getNumber(const std::string& name) const { return get(name).asNumber(); }
    std::optional<double> getFloat(const std::string& name) const { return get(name).asFloat(); }
    std::optional<std::string> getString(const std::string& name) const;
    std::shared_ptr<PxSaveArray> getArray(const std::string& name) const { return get(name).asArray(); }
    std::shared_ptr<PxSaveRecord> getRecord(const std::string& name) const { return get(name).asRecord(); }
    std::shared_ptr<PxSaveList> getList(const std::string& name) const { return get(name).asList(); }
};

// Shorthands for making fresh shared containers.
inline std::shared_ptr<PxSaveRecord> makeSaveRecord() {
    return std::make_shared<PxSaveRecord>();
}
inline std::shared_ptr<PxSaveArray> makeSaveArray(std::vector<PxSaveValue> items = {}) {
    auto a = std::make_shared<PxSaveArray>();
    a->items = std::move(items);
    return a;
}

template <typename Key>
const PxSaveValue& PxOrderedMap<Key>::get(const Key& key) const {
    static const PxSaveValue null;
    auto it = _index.find(key);
    return it == _index.end() ? null : _entries[it->second].second;
}

template <typename Key>
void PxOrderedMap<Key>::set(const Key& key, PxSaveValue value) {
    auto it = _index.find(key);
    if (it != _index.end()) {
        _entries[it->second].second = std::move(value);
        return;
    }
    _index.emplace(key, _entries.size());
    _entries.emplace_back(key, std::move(value));
}

template <typename Key>
bool PxOrderedMap<Key>::remove(const Key& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    std::size_t at = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < _entries.size(); ++i) _index[_entries[i].first] = i;
    return true;
}

}  // namespace pxe::util

// PxTypedGroupIterator: a walk over a group's member list that skips empty slots and filtered members.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pxe::group {

// Walks the list itself, not a copy, up to the length it had when the iterator was made: members
// appended later are not reached, and slots that have since disappeared count as empty.
template <class T>
class PxTypedGroupIterator {
public:
    using Filter = std::function<bool(const std::shared_ptr<T>&)>;

    // keepAlive holds the list's owner for as long as the iterator lives.
    PxTypedGroupIterator(const std::vector<std::shared_ptr<T>>& groupMembers, Filter filter,
                         std::shared_ptr<const void> keepAlive = nullptr)
        : _groupMembers(&groupMembers),
          _filter(std::move(filter)),
          _length(static_cast<std::int32_t>(groupMembers.size())),
          _keepAlive(std::move(keepAlive)) {}

    // Moves to the next member that passes, without taking it.
    bool hasNext() {
        while (_cursor < _length && !passes(entry(_cursor))) ++_cursor;
        return _cursor < _length;
    }

    std::shared_ptr<T> next() {
        if (!hasNext()) return nullptr;
        return entry(_cursor++);
    }

private:
    std::shared_ptr<T> entry(std::int32_t index) const {
        const auto i = static_cast<std::size_t>(index);
        return i < _groupMembers->size() ? (*_groupMembers)[i] : nullptr;
    }
    bool passes(const std::shared_ptr<T>& member) const { return member && (!_filter || _filter(member)); }

    const std::vector<std::shared_ptr<T>>* _groupMembers;
    Filter _filter;
    std::int32_t _cursor = 0;
    std::int32_t _length;
    std::shared_ptr<const void> _keepAlive;
};

}  // namespace pxe::group

// PxTypedGroup: the engine's ordered container of game objects, itself a game object, with an optional
// size limit and recycling of killed members.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/group/PxTypedGroupIterator.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/util/PxArrayUtil.hpp"
#include "engine/util/PxSort.hpp"
#include "kit/Int32.hpp"

namespace pxe::group {

// Slots may be empty (null); removing without splicing leaves a hole that the next add fills. The group
// owns its members: destroy() and set_maxSize() destroy them, remove() and clear() give them back.
// Walks go by index and read the slot count before each step, so a member appended during a walk is
// reached and a member spliced out makes the walk skip the one after it. A walk holds the member it is
// calling for the length of the call.
template <class T>
class PxTypedGroup : public PxBaseTypedGroup {
    static_assert(std::is_base_of_v<PxBasic, T>, "group members are engine objects");

public:
    using Member = std::shared_ptr<T>;
    using Factory = std::function<Member()>;

    explicit PxTypedGroup(std::int32_t maxSize = 0) { set_maxSize(math::PxMath::absInt(maxSize)); }

    const std::vector<Member>& members() const { return _members; }
    std::int32_t length() const { return _length; }
    std::int32_t maxSize() const { return _maxSize; }

    // 0 means no limit. Lowering it below the length destroys the members past the new limit and
    // shortens the list.
    std::int32_t set_maxSize(std::int32_t size) {
        _maxSize = math::PxMath::absInt(size);
        if (_marker >= _maxSize) _marker = 0;
        if (_maxSize == 0 || _released || _maxSize >= _length) return _maxSize;
        for (std::size_t i = static_cast<std::size_t>(_maxSize); i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member) member->destroy();
        }
        util::PxArrayUtil::setLength(_members, _maxSize);
        _length = static_cast<std::int32_t>(_members.size());
        return _maxSize;
    }

    // Fills the first empty slot, else appends. A member already present is returned unchanged; a full
    // (or destroyed) group returns the object without taking it; null gives null.
    Member add(const Member& object) {
        if (!object) return nullptr;
        if (_released || indexOf(object) >= 0) return object;
        const std::int32_t hole = getFirstNull();
        if (hole >= 0) {
            _members[static_cast<std::size_t>(hole)] = object;
            return object;
        }
        if (_maxSize > 0 && _length >= _maxSize) return object;
        _members.push_back(object);
        ++_length;
        return object;
    }

    // Into the empty slot at position, else before it (at or past the end: appended). A negative
    // position counts as 0.
    Member insert(std::int32_t position, const Member& object) {
        if (!object) return nullptr;
        if (_released || indexOf(object) >= 0) return object;
        position = std::max(position, 0);
        if (position < _length && !_members[static_cast<std::size_t>(position)]) {
            _members[static_cast<std::size_t>(position)] = object;
            return object;
        }
        if (_maxSize > 0 && _length >= _maxSize) return object;
        const auto at = std::min(static_cast<std::size_t>(position), _members.size());
        _members.insert(_members.begin() + static_cast<std::ptrdiff_t>(at), object);
        ++_length;
        return object;
    }

    // Lets go of the member, leaving its slot empty or, with splice, closing it. null for a non-member.
    Member remove(const Member& object, bool splice = false) {
        const std::int32_t index = indexOf(object);
        if (!object || index < 0) return nullptr;
        if (splice) {
            _members.erase(_members.begin() + index);
            --_length;
        } else {
            _members[static_cast<std::size_t>(index)] = nullptr;
        }
        return object;
    }

    // Puts newObject (even null) into oldObject's slot; null when oldObject is not a member.
    Member replace(const Member& oldObject, const Member& newObject) {
        const std::int32_t index = indexOf(oldObject);
        if (!oldObject || index < 0) return nullptr;
        _members[static_cast<std::size_t>(index)] = newObject;
        return newObject;
    }

    // function (order, a, b): negative puts a first. Empty slots go last and are never passed to it;
    // the order of equal members is kept.
    template <class Compare>
    void sort(Compare&& function, std::int32_t order = util::PxSort::ASCENDING) {
        const auto filled = std::stable_partition(_members.begin(), _members.end(),
                                                  [](const Member& m) { return m != nullptr; });
        std::stable_sort(_members.begin(), filled, [&](const Member& a, const Member& b) {
            const auto result = function(order, a, b);
            if constexpr (std::is_floating_point_v<decltype(result)>)
                return kit::toInt32(result) < 0;
            else
                return static_cast<std::int32_t>(result) < 0;
        });
    }

    // Empties the group without touching the members.
    void clear() {
        _length = 0;
        util::PxArrayUtil::clearArray(&_members);
    }

    std::int32_t getFirstNull() const {
        for (std::size_t i = 0; i < _members.size(); ++i)
            if (!_members[i]) return static_cast<std::int32_t>(i);
        return -1;
    }

    // The first member that does not exist. Without a class, force finds nothing.
    Member getFirstAvailable(bool force = false) const {
        if (force) return nullptr;
        return findFirst([](const T& m) { return !m.exists; });
    }
    // The first non-existing member that is a U; with force its class must be U exactly.
    template <class U>
    Member getFirstAvailable(bool force = false) const {
        return findFirst([force](const T& m) { return !m.exists && isClass<U>(m, force); });
    }
    Member getFirstExisting() const {
        return findFirst([](const T& m) { return m.exists; });
    }
    Member getFirstAlive() const {
        return findFirst([](const T& m) { return m.exists && m.alive; });
    }
    Member getFirstDead() const {
        return findFirst([](const T& m) { return !m.alive; });
    }

    // -1 when the group holds no member at all (empty slots only, or none).
    std::int32_t countLiving() const {
        return count([](const T& m) { return m.exists && m.alive; });
    }
    std::int32_t countDead() const {
        return count([](const T& m) { return !m.alive; });
    }

    // A member from slots startIndex to endIndex (an end index, not a count; 0 or less means the
    // length), each slot equally likely; an empty slot picked gives null.
    Member getRandom(std::int32_t startIndex = 0, std::int32_t endIndex = 0) const {
        if (_members.empty()) return nullptr;
        if (!randomIndex) throw std::logic_error("PxTypedGroup::getRandom: no random generator is installed");
        if (startIndex < 0) startIndex = 0;
        if (endIndex <= 0) endIndex = _length;
        const std::int32_t index =
            randomIndex(static_cast<std::int32_t>(_members.size()), startIndex, endIndex);
        if (index < 0 || static_cast<std::size_t>(index) >= _members.size()) return nullptr;
        return _members[static_cast<std::size_t>(index)];
    }

    PxTypedGroupIterator<T> iterator(typename PxTypedGroupIterator<T>::Filter filter = nullptr) const {
        return PxTypedGroupIterator<T>(_members, std::move(filter), weak_from_this().lock());
    }

    // A member ready for use, or null. With a size limit the group grows to it first and then hands
    // out its slots in turn, whether they are in use or not (an empty slot gets a new member); without
    // one it revives the first non-existing member or makes a new one.
    Member recycle(const Factory& objectFactory = nullptr, bool force = false, bool revive = true) {
        return recycleWith<T>(objectFactory, false, force, revive);
    }
    // As above, reusing only members that are a U and making a U when no factory is given.
    template <class U>
    Member recycle(const Factory& objectFactory = nullptr, bool force = false, bool revive = true) {
        return recycleWith<U>(objectFactory, true, force, revive);
    }

    // Walks: function (member) for every member, or every member that passes the walk's test; with
    // recurse, the members of a member group (or sprite group) that are a T come first, before the
    // member group itself.
    template <class F>
    void forEach(F&& function, bool recurse = false) {
        walk<T>(
            *this, [](const PxBasic&) { return true; }, function, recurse);
    }
    template <class F>
    void forEachAlive(F&& function, bool recurse = false) {
        walk<T>(
            *this, [](const PxBasic& m) { return m.exists && m.alive; }, function, recurse);
    }
    template <class F>
    void forEachDead(F&& function, bool recurse = false) {
        walk<T>(
            *this, [](const PxBasic& m) { return !m.alive; }, function, recurse);
    }
    template <class F>
    void forEachExists(F&& function, bool recurse = false) {
        walk<T>(
            *this, [](const PxBasic& m) { return m.exists; }, function, recurse);
    }
    // Calls function (shared_ptr<U>) for members that are a U; with recurse it enters every member group.
    template <class U, class F>
    void forEachOfType(F&& function, bool recurse = false) {
        walk<U>(
            *this, [](const PxBasic&) { return true; }, function, recurse);
    }

    // elapsed: the step time in seconds. The group's own flags are not tested here.
    void update(double elapsed) override {
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member && member->exists && member->active) member->update(elapsed);
        }
    }

    void draw() override {
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member && member->exists && member->visible) member->draw();
        }
    }

    void kill() override {
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member && member->exists) member->kill();
        }
        PxBasic::kill();
    }

    void revive() override {
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member && !member->exists) member->revive();
        }
        PxBasic::revive();
    }

    // Stops existing, then destroys every member in slot order and lets go of the list; length keeps its
    // last value. A destroyed group takes no new member; a second destroy repeats only the first part.
    void destroy() override {
        PxBasic::destroy();
        if (_released) return;
        _released = true;
        for (std::size_t i = 0; i < _members.size(); ++i) {
            const Member member = _members[i];
            if (member) member->destroy();
        }
        _members.clear();
    }

    std::size_t slotCount() const override { return _members.size(); }
    std::shared_ptr<PxBasic> basicMember(std::size_t index) const override {
        return index < _members.size() ? _members[index] : nullptr;
    }
    bool removeBasic(const std::shared_ptr<PxBasic>& object) override {
        const auto member = std::dynamic_pointer_cast<T>(object);
        return member && remove(member) != nullptr;
    }

protected:
    // Makes a member with the factory, else with the class U when it can be made without arguments,
    // adds it and returns it; null with neither.
    template <class U>
    Member recycleCreateObject(const Factory& objectFactory, bool hasClass) {
        return add(createObject<U>(objectFactory, hasClass));
    }

    std::vector<Member> _members;
    std::int32_t _length = 0;
    std::int32_t _maxSize = 0;
    // The next slot ring recycling hands out; within 0 .. maxSize - 1 while there is a limit.
    std::int32_t _marker = 0;

private:
    template <class U>
    static bool isClass(const T& member, bool force) {
        if constexpr (!std::is_base_of_v<U, T>) {
            if (!dynamic_cast<const U*>(&member)) return false;
        }
        return !force || typeid(member) == typeid(U);
    }

    template <class U>
    static Member createObject(const Factory& objectFactory, bool hasClass) {
        if (objectFactory) return objectFactory();
        if constexpr (std::is_default_constructible_v<U>) {
            if (hasClass) return std::make_shared<U>();
        }
        return nullptr;
    }

    template <class U>
    Member recycleWith(const Factory& objectFactory, bool hasClass, bool force, bool revive) {
        if (_maxSize > 0) {
            if (_length < _maxSize) return recycleCreateObject<U>(objectFactory, hasClass);
            return recycleRing<U>(objectFactory, hasClass, revive);
        }
        const Member available = hasClass ? getFirstAvailable<U>(force) : getFirstAvailable(force);
        if (available) {
            if (revive) available->revive();
            return available;
        }
        return recycleCreateObject<U>(objectFactory, hasClass);
    }

    // The oldest slot in turn. An empty slot (a member removed without splicing) gets a new member
    // where one can be made; otherwise the ring moves on to the next member.
    template <class U>
    Member recycleRing(const Factory& objectFactory, bool hasClass, bool revive) {
        for (std::int32_t step = 0; step < _maxSize; ++step) {
            const auto index = static_cast<std::size_t>(_marker);
            if (++_marker >= _maxSize) _marker = 0;
            if (index >= _members.size()) continue;
            const Member member = _members[index];
            if (member) {
                if (revive) member->revive();
                return member;
            }
            const Member made = createObject<U>(objectFactory, hasClass);
            if (made && indexOf(made) < 0) {
                _members[index] = made;
                return made;
            }
        }
        return nullptr;
    }

    std::int32_t indexOf(const Member& object) const {
        if (!object) return -1;
        const auto it = std::find(_members.begin(), _members.end(), object);
        return it == _members.end() ? -1 : static_cast<std::int32_t>(it - _members.begin());
    }

    template <class Test>
    Member findFirst(Test test) const {
        for (std::size_t i = 0; i < _members.size(); ++i)
            if (_members[i] && test(*_members[i])) return _members[i];
        return nullptr;
    }

    template <class Test>
    std::int32_t count(Test test) const {
        std::int32_t result = -1;
        for (std::size_t i = 0; i < _members.size(); ++i) {
            if (!_members[i]) continue;
            if (result < 0) result = 0;
            if (test(*_members[i])) ++result;
        }
        return result;
    }

    // Members of nested groups reach function only when they are a U.
    template <class U, class Test, class F>
    static void walk(const PxBaseTypedGroup& group, const Test& test, F& function, bool recurse) {
        for (std::size_t i = 0; i < group.slotCount(); ++i) {
            const std::shared_ptr<PxBasic> member = group.basicMember(i);
            if (!member || !test(*member)) continue;
            if (recurse) {
                if (const auto inner = resolveGroup(member)) walk<U>(*inner, test, function, true);
            }
            if (const auto typed = std::dynamic_pointer_cast<U>(member)) function(typed);
        }
    }

    bool _released = false;
};

// The group of plain engine objects.
using PxGroup = PxTypedGroup<PxBasic>;

}  // namespace pxe::group

// PxArrayUtil: list operations beyond std::vector's own: shortening, constant-time removal, emptying,
// comparing, last entry, membership and flattening.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace pxe::util {

namespace detail {
template <class T>
struct SharedList : std::false_type {};
template <class U>
struct SharedList<std::shared_ptr<std::vector<U>>> : std::true_type {};
}  // namespace detail

// Entries compare with ==: numbers by value, strings by content, shared objects by identity.
// Operations documented for a null list take it by pointer.
class PxArrayUtil {
public:
    PxArrayUtil() = delete;

    // Removes entries from the end until at most newLength remain; never lengthens; negative does nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& list, std::int32_t newLength) {
        if (newLength < 0) return list;
        while (list.size() > static_cast<std::size_t>(newLength)) list.pop_back();
        return list;
    }

    // The last entry moves into index and the list loses one entry; an index outside the list does nothing.
    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& list, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return list;
        if (static_cast<std::size_t>(index) != list.size() - 1)
            list[static_cast<std::size_t>(index)] = list.back();
        list.pop_back();
        return list;
    }

    // swapAndPop at the first entry equal to element, so the order of the others is not kept.
    template <class T, class E>
    static std::vector<T>& fastSplice(std::vector<T>& list, const E& element) {
        const auto it = std::find(list.begin(), list.end(), element);
        if (it != list.end()) swapAndPop(list, static_cast<std::int32_t>(it - list.begin()));
        return list;
    }

    // Empties the list from the end; with recursive, every removed entry that is a shared list is
    // emptied the same way right after its removal. Returns the list (null for null).
    template <class T>
    static std::vector<T>* clearArray(std::vector<T>* list, bool recursive = false) {
        if (!list) return nullptr;
        while (!list->empty()) {
            T removed = std::move(list->back());
            list->pop_back();
            if constexpr (detail::SharedList<T>::value) {
                if (recursive && removed) clearArray(removed.get(), true);
            }
        }
        return list;
    }

    // Both null, or the same length with equal entries at every index.
    template <class T>
    static bool equals(const std::vector<T>* list1, const std::vector<T>* list2) {
        if (!list1 || !list2) return list1 == list2;
        return *list1 == *list2;
    }

    // The last entry; for a null or empty list, an empty value (null for shared objects).
    template <class T>
    static T last(const std::vector<T>* list) {
        if (!list || list->empty()) return T{};
        return list->back();
    }

    template <class T, class E>
    static bool contains(const std::vector<T>& list, const E& element) {
        return std::find(list.begin(), list.end(), element) != list.end();
    }

    // The rows' entries, row after row; rows may differ in length.
    static std::vector<std::int32_t> flatten2DArray(const std::vector<std::vector<std::int32_t>>& rows) {
        std::vector<std::int32_t> flat;
        for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
        return flat;
    }
};

}  // namespace pxe::util

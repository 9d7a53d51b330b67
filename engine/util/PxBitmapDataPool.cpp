// The scratch bitmap cache: search, unlinking, capacity and disposal.
#include "engine/util/PxBitmapDataPool.hpp"

namespace pxe::util {

void PxBitmapDataPool::unlink(const std::shared_ptr<PxBitmapDataPoolNode>& node) {
    // Both neighbours are copied first, as the relinking and resets below overwrite the links they
    // come from.
    const auto prev = node->prev.lock();
    const auto next = node->next;
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    if (node == _head) _head = next;
    if (node == _tail) _tail = prev;
    node->prev.reset();
    node->next = nullptr;
    --length;
}

std::shared_ptr<kit::BitmapData> PxBitmapDataPool::get(std::int32_t w, std::int32_t h, bool transparent,
                                                       std::optional<PxColor> fillColor, bool exactSize) {
    // Takes the first fit from the newest end, not the closest in size, so a small request may
    // receive a much larger bitmap.
    for (auto node = _head; node; node = node->next) {
        const auto& bmd = node->bmd;
        if (!bmd || bmd->transparent() != transparent || bmd->width() < w || bmd->height() < h) continue;
        if (exactSize && (bmd->width() != w || bmd->height() != h)) continue;
        auto taken = bmd;
        unlink(node);
        // Only the requested area is filled: a larger bitmap keeps its old pixels outside it, and
        // without fillColor it keeps them all.
        if (fillColor) {
            _rect.setTo(0, 0, w, h);
            taken->fillRect(_rect, static_cast<std::uint32_t>(static_cast<std::int32_t>(*fillColor)));
        }
        return taken;
    }
    const std::uint32_t fill =
        fillColor ? static_cast<std::uint32_t>(static_cast<std::int32_t>(*fillColor)) : 0xFFFFFFFFu;
    return std::make_shared<kit::BitmapData>(w, h, transparent, fill);
}

void PxBitmapDataPool::put(const std::shared_ptr<kit::BitmapData>& bmd) {
    if (!bmd) return;
    if (length >= maxLength && _tail) {
        // A copy, because unlink takes its node by reference and reassigns _tail; passing _tail
        // itself would switch nodes halfway through.
        const auto oldest = _tail;
        if (oldest->bmd) oldest->bmd->dispose();
        unlink(oldest);
    }
    const auto node = std::make_shared<PxBitmapDataPoolNode>(bmd, nullptr, _head);
    // The back link is weak, so neighbouring nodes do not keep each other alive.
    if (_head) _head->prev = node;
    _head = node;
    if (!_tail) _tail = node;
    ++length;
}

void PxBitmapDataPool::clear() {
    for (auto node = _head; node; node = node->next)
        if (node->bmd) node->bmd->dispose();
    // Unlinked one by one so that a long list is not released by recursion.
    while (_head) {
        // Holds the rest of the list before the head lets go of it.
        auto next = _head->next;
        _head->next = nullptr;
        _head = next;
    }
    _tail = nullptr;
    length = 0;
}

std::int32_t PxBitmapDataPool::set_maxLength(std::int32_t n) {
    if (n != maxLength) {
        // Lowering the capacity to 3 with 6 kept disposes the 3 oldest; a negative n stops once
        // the list is empty.
        while (length > n && _tail) {
            const auto oldest = _tail;
            if (oldest->bmd) oldest->bmd->dispose();
            unlink(oldest);
        }
    }
    maxLength = n;
    return n;
}

}  // namespace pxe::util

// PxBaseSignal: a signal's ordered listener list and every operation on it except the dispatch.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/signal/PxSignalListener.hpp"

namespace pxe::util::signal {

// One registration: the listener (null once destroyed) and whether it is for the next dispatch only.
template <class... Args>
struct PxSignalHandler {
    PxSignalListener<Args...> listener;
    bool dispatchOnce = false;

    void destroy() { listener = nullptr; }
};

// Removals asked for while a dispatch runs wait in pendingRemove until it ends. Signals are neither
// copied nor moved: listeners and a running dispatch refer to them where they are.
template <class... Args>
class PxBaseSignal : public IPxDestroyable {
public:
    using Listener = PxSignalListener<Args...>;
    using Handler = PxSignalHandler<Args...>;

    PxBaseSignal() = default;
    PxBaseSignal(const PxBaseSignal&) = delete;
    PxBaseSignal& operator=(const PxBaseSignal&) = delete;
    ~PxBaseSignal() override { *_live = false; }

    void add(const Listener& listener) {
        if (listener) registerListener(listener, false);
    }

    void addOnce(const Listener& listener) {
        if (listener) registerListener(listener, true);
    }

    void remove(const Listener& listener) {
        if (!listener) return;
        auto handler = getHandler(listener);
        if (!handler) return;
        if (processingListeners) {
            pendingRemove.push_back(handler);
            return;
        }
        for (auto it = handlers.begin(); it != handlers.end(); ++it) {
            if (*it == handler) {
                handlers.erase(it);
                break;
            }
        }
        handler->destroy();
    }

    bool has(const Listener& listener) const { return listener && getHandler(listener) != nullptr; }

    // Destroys every handler and empties the list; a running dispatch calls nobody after this.
    void removeAll() {
        for (const auto& handler : handlers) handler->destroy();
        handlers.clear();
    }

    // Releases every listener. Afterwards the signal is empty for good: registrations are ignored,
    // and a dispatch that is running stops after the listener that called this.
    void destroy() override {
        removeAll();
        pendingRemove.clear();
        processingListeners = false;
        _destroyed = true;
        *_live = false;
    }

    std::shared_ptr<Handler> registerListener(const Listener& listener, bool dispatchOnce) {
        if (_destroyed) return nullptr;
        if (auto handler = getHandler(listener)) {
            if (handler->dispatchOnce != dispatchOnce)
                throw std::logic_error(
                    "You cannot addOnce() then add() the same listener without removing the relationship "
                    "first.");
            return handler;
        }
        auto handler = std::make_shared<Handler>(Handler{listener, dispatchOnce});
        handlers.push_back(handler);
        return handler;
    }

    std::shared_ptr<Handler> getHandler(const Listener& listener) const {
        for (const auto& handler : handlers)
            if (handler->listener == listener) return handler;
        return nullptr;
    }

    std::vector<std::shared_ptr<Handler>> handlers;
    std::vector<std::shared_ptr<Handler>> pendingRemove;
    bool processingListeners = false;

protected:
    // Calls every listener in order (see PxSignal::dispatch).
    void dispatchListeners(Args... args) {
        if (_destroyed) return;
        // Cleared by destroy() and by the destructor: a listener may do either to this signal.
        const std::shared_ptr<bool> live = _live;
        processingListeners = true;
        try {
            // The length is read again before every call: listeners added now run in this dispatch.
            for (std::size_t i = 0; i < handlers.size(); ++i) {
                const std::shared_ptr<Handler> handler = handlers[i];
                // A copy, so that a listener removing everything does not free the callable it runs in.
                const Listener listener = handler->listener;
                if (listener) listener(args...);
                if (!*live) return;
                if (handler->dispatchOnce) remove(handler->listener);
            }
        } catch (...) {
            if (*live) finishDispatch();
            throw;
        }
        finishDispatch();
    }

private:
    void finishDispatch() {
        processingListeners = false;
        if (pendingRemove.empty()) return;
        // No listener runs here, so nothing can add to the queue while it is walked.
        for (std::size_t i = 0; i < pendingRemove.size(); ++i) remove(pendingRemove[i]->listener);
        pendingRemove.clear();
    }

    std::shared_ptr<bool> _live = std::make_shared<bool>(true);
    bool _destroyed = false;
};

}  // namespace pxe::util::signal

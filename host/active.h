// The active object of a kind: the most recently constructed one still
// alive. Services without a context argument find their host through it.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace calfmt::host {

template <class T>
class Active {
public:
    // Read on every service call that needs its host: one atomic load.
    static T *get() { return current_.load(std::memory_order_acquire); }

    static void enter(T *object) {
        Alive &alive = registry();
        std::lock_guard lock(alive.mutex);
        alive.objects.push_back(object);
        current_.store(object, std::memory_order_release);
    }

    // The most recent one still alive takes over, even if they die out of order.
    static void leave(T *object) {
        Alive &alive = registry();
        std::lock_guard lock(alive.mutex);
        std::erase(alive.objects, object);
        current_.store(alive.objects.empty() ? nullptr : alive.objects.back(), std::memory_order_release);
    }

private:
    struct Alive {
        std::mutex mutex;
        std::vector<T *> objects;  // in construction order
    };
    static Alive &registry() {
        static Alive instance;
        return instance;
    }
    // Constant-initialised, so the read needs no guard for a function-local static.
    static inline constinit std::atomic<T *> current_{nullptr};
};

}  // namespace calfmt::host

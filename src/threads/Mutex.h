#pragma once

#include <condition_variable>
#include <mutex>

#include "ThreadSafety.h"

namespace sonvera {

// std::mutex as the thread-safety analysis knows it: libstdc++'s own is not
// annotated.
class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

private:
    friend class MutexLock;
    std::mutex mutex_;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex &mutex) ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    ~MutexLock() RELEASE() {}
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

    // Waits for a notification with the mutex released meanwhile; it is held
    // again on return. Callers test their condition in a loop around it.
    void Wait(std::condition_variable &changed) { changed.wait(lock_); }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace sonvera

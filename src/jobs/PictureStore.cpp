#include "PictureStore.h"

#include <functional>
#include <mutex>
#include <unordered_map>

namespace sonvera {

std::shared_ptr<const std::string> SharedPictureBytes(std::shared_ptr<const std::string> bytes) {
    if (!bytes || bytes->empty()) return bytes;
    static std::mutex mutex;
    static std::unordered_multimap<std::size_t, std::weak_ptr<const std::string>> held;
    static std::size_t added = 0;

    const std::size_t key = std::hash<std::string>{}(*bytes);
    const std::lock_guard lock(mutex);
    const auto [first, last] = held.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (auto kept = it->second.lock(); kept && *kept == *bytes) return kept;
    // Now and then, forget the pictures no job holds any more.
    if (++added % 256 == 0) std::erase_if(held, [](const auto &entry) { return entry.second.expired(); });
    held.emplace(key, bytes);
    return bytes;
}

}  // namespace sonvera

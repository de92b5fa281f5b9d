#include "tolmo/util/ArrayExt.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

namespace Tolmo::Util {

std::vector<std::size_t> ArrayExt::ShuffledOrder(std::size_t count, std::uint32_t seed) {
    // mt19937 is specified bit for bit by the standard, so a seed gives the same order on every platform.
    std::mt19937 generator(seed);
    std::vector<std::uint32_t> keys(count);
    for (auto& key : keys) key = static_cast<std::uint32_t>(generator());
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

std::uint32_t ArrayExt::ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace Tolmo::Util

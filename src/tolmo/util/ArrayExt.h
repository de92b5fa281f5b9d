// Array helpers: a repeatable seeded shuffle and copying a slice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Tolmo::Util {

class ArrayExt {
public:
    // A new array: each element, in array order, draws one key from a generator seeded with `seed`, and the
    // elements are sorted by key, stably. The same array and seed always give the same order.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& array, int seed) {
        return Reordered(array, ShuffledOrder(array.size(), static_cast<std::uint32_t>(seed)));
    }
    // As above, seeded from the clock.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& array) {
        return Reordered(array, ShuffledOrder(array.size(), ClockSeed()));
    }

    // `length` elements copied from `index`; a range outside the array is a programming fault.
    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& data, std::size_t index, std::size_t length) {
        if (index > data.size() || length > data.size() - index) {
            throw std::out_of_range("SubArray: range outside the array");
        }
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(index);
        return std::vector<T>(first, first + static_cast<std::ptrdiff_t>(length));
    }

    // The source index of each position of a shuffled array of `count` elements.
    static std::vector<std::size_t> ShuffledOrder(std::size_t count, std::uint32_t seed);

private:
    static std::uint32_t ClockSeed();

    template <class T>
    static std::vector<T> Reordered(const std::vector<T>& array, const std::vector<std::size_t>& order) {
        std::vector<T> result;
        result.reserve(array.size());
        for (std::size_t source : order) result.push_back(array[source]);
        return result;
    }
};

}  // namespace Tolmo::Util

/*
 * Keeps one Mersenne Twister behind a mutex, so seeding and drawing from several threads do not
 * disturb its state.
 */
#include "dialogs/random_draw.h"

#include <mutex>
#include <random>
#include <stdexcept>

namespace korvelt::dialogs {

namespace {

std::mutex g_mutex;

std::mt19937& generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

}  // namespace

void seed_random(unsigned seed) {
    std::lock_guard lock(g_mutex);
    generator().seed(seed);
}

std::size_t random_index(std::size_t count) {
    // Without this check count - 1 would wrap to the largest size_t, and random_color would index
    // an empty pool.
    if (count == 0) throw std::invalid_argument("random_index of an empty range");
    std::lock_guard lock(g_mutex);
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator());
}

// Takes no lock itself: random_index locks g_mutex, which is not recursive.
std::string_view random_color(std::span<const std::string_view> pool) { return pool[random_index(pool.size())]; }

}  // namespace korvelt::dialogs

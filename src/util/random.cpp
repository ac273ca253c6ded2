/*
 * Draws share one lazily built generator behind one mutex, so threads take turns and seeding fixes
 * the sequence that follows.
 */
#include "util/random.h"

#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>

namespace korvelt {

namespace {

std::mutex g_mutex;

// The caller must hold g_mutex: only the construction of the static is thread-safe, not seeding or
// drawing.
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
    // Checked first, as 0 - 1 would wrap to the largest size_t.
    if (count == 0) throw std::invalid_argument("random_index of an empty range");
    std::lock_guard lock(g_mutex);
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator());
}

int random_int(int lo, int hi) {
    if (lo > hi) throw std::invalid_argument("random_int of an empty range");
    std::lock_guard lock(g_mutex);
    return std::uniform_int_distribution<int>(lo, hi)(generator());
}

double random_unit() {
    std::lock_guard lock(g_mutex);
    const double x = std::uniform_real_distribution<double>(0.0, 1.0)(generator());
    return x < 1.0 ? x : std::nextafter(1.0, 0.0);  // the distribution may round up to 1.0
}

// random_index takes the lock and throws for an empty pool before the subscript is evaluated.
std::string_view random_color(std::span<const std::string_view> pool) { return pool[random_index(pool.size())]; }

}  // namespace korvelt

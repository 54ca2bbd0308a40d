/*
 * Folds a text byte by byte into 32 bits and prints them in hexadecimal.
 */
#include "textHash.h"

#include <cstdint>
#include <cstdio>

namespace {
// ---- Tuning ---------------------------------------------------------------------------------
constexpr std::uint32_t offsetBasis = 2166136261u;
constexpr std::uint32_t prime = 16777619u;
} // namespace

std::string textHash(const std::string& text) {
    std::uint32_t hash = offsetBasis;
    for (const char c : text) {
        // Overflow wraps modulo 2^32, as unsigned arithmetic defines.
        hash = (hash ^ static_cast<unsigned char>(c)) * prime;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}

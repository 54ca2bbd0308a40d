#include "autoTileRules.h"

#include "autoTile.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {
struct Offset {
    int row, column;
};
// The sides before the corners: most looks are decided by the sides alone, so the patterns split
// on them first and leave the corners out wherever they do not matter.
constexpr Offset neighbours[] = {{-1, 0},  {0, -1}, {0, 1},  {1, 0},
                                 {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr size_t neighbourCount = std::size(neighbours);

// What a neighbour is to the rules: class 0 is open air, class k the k-th family.
using Classes = unsigned; // a set of classes, bit k for class k

using Families = std::vector<std::vector<unsigned int>>;

// A neighbourhood pattern: the classes each neighbour may be, and the look they give.
struct Pattern {
    Classes allowed[neighbourCount];
    unsigned int look;
};

size_t power(size_t base, size_t exponent) {
    size_t result = 1;
    while (exponent-- > 0) {
        result *= base;
    }
    return result;
}

// The look of a block of one code in every neighbourhood, each neighbour painted with its class's
// first code (empty space for air). Index: the neighbours' classes as the digits of a number,
// the first neighbour the most significant.
std::vector<unsigned int> looksAround(unsigned int block, const Families& families) {
    const size_t classCount = families.size() + 1;
    std::vector<unsigned int> painterOf{0};
    for (const std::vector<unsigned int>& family : families) {
        painterOf.push_back(family.front());
    }
    TileGrid grid(3, std::vector<unsigned int>(3, 0));
    grid[1][1] = block;
    std::vector<unsigned int> looks(power(classCount, neighbourCount));
    for (size_t index = 0; index < looks.size(); ++index) {
        size_t digits = index;
        for (size_t n = neighbourCount; n-- > 0;) {
            grid[1 + neighbours[n].row][1 + neighbours[n].column] = painterOf[digits % classCount];
            digits /= classCount;
        }
        looks[index] = autoTileLook(grid, 1, 1);
    }
    return looks;
}

// Splits a stretch of the table by its next neighbour's class, putting together the classes
// after which the rest of the table reads the same, until each stretch gives one look.
class PatternSplitter {
public:
    PatternSplitter(const std::vector<unsigned int>& looks, size_t classCount)
        : looks(looks), classCount(classCount), everyClass((1u << classCount) - 1) {}

    std::vector<Pattern> patterns() {
        Pattern pattern{};
        split(0, looks.size(), 0, pattern);
        return found;
    }

private:
    bool same(size_t first, size_t second, size_t size) const {
        return std::equal(looks.begin() + static_cast<long>(first),
                          looks.begin() + static_cast<long>(first + size),
                          looks.begin() + static_cast<long>(second));
    }

    void split(size_t begin, size_t size, size_t neighbour, Pattern& pattern) {
        const auto first = looks.begin() + static_cast<long>(begin);
        if (std::all_of(first, first + static_cast<long>(size),
                        [&](unsigned int look) { return look == *first; })) {
            std::fill(pattern.allowed + neighbour, pattern.allowed + neighbourCount, everyClass);
            pattern.look = *first;
            found.push_back(pattern);
            return;
        }
        const size_t slice = size / classCount;
        struct Group {
            Classes classes;
            size_t begin;
        };
        std::vector<Group> groups;
        for (size_t k = 0; k < classCount; ++k) {
            const size_t sliceBegin = begin + k * slice;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
                return same(g.begin, sliceBegin, slice);
            });
            if (group == groups.end()) {
                groups.push_back({1u << k, sliceBegin});
            } else {
                group->classes |= 1u << k;
            }
        }
        for (const Group& group : groups) {
            pattern.allowed[neighbour] = groups.size() == 1 ? everyClass : group.classes;
            split(group.begin, slice, neighbour + 1, pattern);
        }
    }

    const std::vector<unsigned int>& looks;
    const size_t classCount;
    const Classes everyClass;
    std::vector<Pattern> found;
};

// Two patterns of one look that differ at one neighbour only are one pattern; the splitting
// leaves such pairs where a class matters to one branch and not to its sibling.
std::vector<Pattern> merged(std::vector<Pattern> patterns) {
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t a = 0; a < patterns.size() && !changed; ++a) {
            for (size_t b = a + 1; b < patterns.size() && !changed; ++b) {
                if (patterns[a].look != patterns[b].look) {
                    continue;
                }
                size_t differences = 0, at = 0;
                for (size_t n = 0; n < neighbourCount; ++n) {
                    if (patterns[a].allowed[n] != patterns[b].allowed[n]) {
                        ++differences;
                        at = n;
                    }
                }
                if (differences == 1) {
                    patterns[a].allowed[at] |= patterns[b].allowed[at];
                    patterns.erase(patterns.begin() + static_cast<long>(b));
                    changed = true;
                }
            }
        }
    }
    return patterns;
}

std::vector<unsigned int> codesOf(Classes classes, const Families& families) {
    std::vector<unsigned int> codes;
    for (size_t family = 0; family < families.size(); ++family) {
        if (classes & (1u << (family + 1))) {
            codes.insert(codes.end(), families[family].begin(), families[family].end());
        }
    }
    return codes;
}

// A variant of the look stays as it was painted: its blocks are left out of the pattern.
std::vector<unsigned int> blocksTakingTheLook(const std::vector<unsigned int>& family,
                                              unsigned int look) {
    std::vector<unsigned int> blocks;
    for (unsigned int code : family) {
        const std::vector<AutoTileVariant> variants = autoTileVariants();
        if (std::none_of(variants.begin(), variants.end(), [&](const AutoTileVariant& v) {
                return v.look == look && v.variant == code;
            })) {
            blocks.push_back(code);
        }
    }
    return blocks;
}

// A code of the family that is no variant, whose look is the rules' look everywhere.
unsigned int plainCode(const std::vector<unsigned int>& family) {
    const std::vector<AutoTileVariant> variants = autoTileVariants();
    for (unsigned int code : family) {
        if (std::none_of(variants.begin(), variants.end(),
                         [&](const AutoTileVariant& v) { return v.variant == code; })) {
            return code;
        }
    }
    return family.front();
}
} // namespace

std::vector<AutoTileRule> autoTileRules() {
    const Families families = autoTileFamilies();
    const size_t classCount = families.size() + 1;
    const Classes everyClass = (1u << classCount) - 1;
    std::vector<AutoTileRule> rules;
    for (const std::vector<unsigned int>& family : families) {
        const std::vector<unsigned int> looks = looksAround(plainCode(family), families);
        for (const Pattern& pattern : merged(PatternSplitter(looks, classCount).patterns())) {
            AutoTileRule rule{{{0, 0, blocksTakingTheLook(family, pattern.look), false}},
                              pattern.look};
            for (size_t n = 0; n < neighbourCount; ++n) {
                const Classes allowed = pattern.allowed[n];
                if (allowed == everyClass) {
                    continue;
                }
                // Air is every code outside the families, so it is said by what it is not.
                const bool air = allowed & 1u;
                rule.cells.push_back({neighbours[n].row, neighbours[n].column,
                                      codesOf(air ? everyClass & ~allowed : allowed, families),
                                      air});
            }
            rules.push_back(rule);
        }
    }
    return rules;
}

// Writes a generated level of the given number of blocks to standard output.
#include "levelGenerator.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: levelgen BLOCKS > terrain.txt\n";
        return EXIT_FAILURE;
    }
    char* end = nullptr;
    const unsigned long long blocks = std::strtoull(argv[1], &end, 10);
    // With no digits to read, as in "abc", end stays at argv[1]; in "12x" it stops at the x, not
    // at the terminator. Both are refused, as is 0, so generateLevel gets at least one block.
    if (end == argv[1] || *end != '\0' || blocks == 0) {
        std::cerr << "levelgen: BLOCKS must be a positive whole number, not \"" << argv[1]
                  << "\"\n";
        return EXIT_FAILURE;
    }
    std::cout << generateLevel(static_cast<std::size_t>(blocks));
    return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}

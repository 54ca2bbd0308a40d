// The tool's one checksum is 32-bit FNV-1a. The expected digits are worked out apart from the
// tool: "a" is (0x811c9dc5 xor 0x61) x 0x01000193 = 0xe40c292c modulo 2^32, and the others the
// same way, byte by byte. FNV-1 (multiply, then xor) gives 050c5d7e and 31f0b262 for them
// instead, so a checksum of the wrong kind fails here and not only in files it wrote itself.
#include "files/textHash.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextHash, IsFnv1aOfTheBytesAsEightHexDigits) {
    struct Case {
        std::string text, digits;
    };
    const Case cases[] = {
        {"", "811c9dc5"}, // the offset basis, untouched
        {"a", "e40c292c"},
        {"foobar", "bf9cf968"},
        {"autotile-rules.tmx\n", "1c85817f"},   // the body of the tool's own rules.txt
        {std::string("\xff\0", 2), "6e1e20ca"}, // bytes past 0x7f and a NUL count as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textHash(c.text), c.digits) << c.text;
    }
}

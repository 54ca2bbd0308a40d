#pragma once

#include <glm/glm.hpp>
#include <gtest/gtest.h>

// Texture rectangles (uL, vB, uR, vT) compared component by component to single precision.
inline void expectRect(glm::vec4 actual, glm::vec4 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

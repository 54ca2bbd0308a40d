/*
 * Checks that a capture returns just what its body prints and hands standard output back, after a
 * return or a throw, using a surrounding capture to see what gets past the inner ones.
 */
#include "stdoutCapture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

TEST(StdoutCapture, KeepsWhatTheBodyPrintsAndGivesStandardOutputBack) {
    // An outer capture stands for the screen: what reaches it is what the program would show.
    const StdoutCapture screen;
    std::cout << "before\n";
    const std::string inner = captureStdout([] { std::cout << "inner\n"; });
    const std::string outer = captureStdout([] {
        std::cout << "outer, ";
        // The six characters of "nested" go to the innermost capture, so the outer one receives
        // just their count.
        std::cout << captureStdout([] { std::cout << "nested"; }).size() << "\n";
    });
    std::cout << "after\n";
    EXPECT_EQ(inner, "inner\n");
    EXPECT_EQ(outer, "outer, 6\n") << "a capture inside a capture ends back in the outer one";
    EXPECT_EQ(screen.text(), "before\nafter\n");
}

TEST(StdoutCapture, AThrowFromTheBodyPassesOnWithStandardOutputRestored) {
    const StdoutCapture screen;
    EXPECT_THROW(captureStdout([] {
                     std::cout << "half a line";
                     throw std::runtime_error("the body failed");
                 }),
                 std::runtime_error);
    std::cout << "after the throw\n";
    // Text leaking from the failed body, or output still redirected after the throw, would make
    // this differ.
    EXPECT_EQ(screen.text(), "after the throw\n");
}

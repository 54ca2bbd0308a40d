// The frame time the loop hands to the simulation: the time since the last frame, but never more
// than one capped frame.
#include "game.h"

#include <gtest/gtest.h>

TEST(FrameTime, AnyStallLongerThanTheCapIsOneCappedFrame) {
    struct FrameCase {
        const char* what;
        float oldTime, newTime; // s, the clock at the last frame and at this one
        float frameTime;        // s
    };
    const FrameCase cases[] = {
        {"a smooth frame", 2.0f, 2.015625f, 0.015625f},
        {"exactly the cap", 0.0f, 0.1f, 0.1f},
        {"just over the cap", 0.0f, 0.100001f, 0.1f},
        {"the first frame, seconds after start-up", 0.0f, 3.0f, 0.1f},
        {"a process stopped for a minute", 10.0f, 70.0f, 0.1f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cappedFrameTime(c.oldTime, c.newTime), c.frameTime);
    }
}

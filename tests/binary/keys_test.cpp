// The keyboard as the game reads it: real key events through the virtual display into the game's
// own window, read back by the game's own key reading.
#include "game.h"
#include "simulation.h"

#include "support/gameInProcess.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
bool same(const Controls& a, const Controls& b) {
    return a.quit == b.quit && a.right == b.right && a.left == b.left && a.up == b.up &&
           a.down == b.down && a.run == b.run && a.jump == b.jump;
}

::testing::Message describe(const Controls& keys) {
    return ::testing::Message() << "quit " << keys.quit << ", right " << keys.right << ", left "
                                << keys.left << ", up " << keys.up << ", down " << keys.down
                                << ", run " << keys.run << ", jump " << keys.jump;
}

class KeyReading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        game = std::make_unique<GameInProcess>(false);
    }

    // Polls the window's events until the keys read as expected, or the limit is reached;
    // returns what was read last.
    Controls readUntil(const Controls& expected) {
        Controls keys;
        waitFor("the keys to read as pressed", WaitLimit::input, [&] {
            glfwPollEvents();
            keys = readControls(game->get()->getWindow());
            return same(keys, expected);
        });
        return keys;
    }

    VirtualDisplay display;
    std::unique_ptr<GameInProcess> game;
};
} // namespace

TEST_F(KeyReading, EachKeyOfTheGameSetsItsOwnControlAndNoOther) {
    struct KeyCase {
        const char* key; // X key name
        bool Controls::*control;
    };
    const KeyCase cases[] = {
        {"Escape", &Controls::quit}, {"d", &Controls::right}, {"a", &Controls::left},
        {"w", &Controls::up},        {"s", &Controls::down},  {"Shift_L", &Controls::run},
        {"space", &Controls::jump},
    };
    ASSERT_TRUE(same(readUntil(Controls()), Controls())) << "a key is held before any press";
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        Controls expected;
        expected.*c.control = true;
        display.pressKey(c.key);
        const Controls held = readUntil(expected);
        display.releaseKey(c.key);
        EXPECT_TRUE(same(held, expected)) << "read " << describe(held);
        const Controls released = readUntil(Controls());
        EXPECT_TRUE(same(released, Controls())) << "after release read " << describe(released);
    }
}

// The developer tuning window, drawn over a running frame on the virtual display and used with
// the pointer the way a developer would.
#include "game.h"
#include "player.h"

#include "support/gameInProcess.h"
#include "support/virtualDisplay.h"
#include "support/waitFor.h"

#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <glad/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <vector>

namespace {
// Slider frames of the dark style, blended over the window's own background.
bool isSliderFrame(Rgb c) {
    // Blue has to lead red by more than 30, which rules out greys, and stay at 110 or below, which
    // rules out the clear colour, whose blue is 255. A pixel of (40, 60, 90) passes.
    return c.b >= 60 && c.b <= 110 && c.b > c.r + 30 && c.g < 75;
}
bool isText(Rgb c) {
    // The clear colour, about (89, 178, 255), fails on red and green, so sky showing through is
    // not counted as text.
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Both rows are inclusive, so a frame one pixel high has top equal to bottom.
struct Span {
    int top;
    int bottom;
};

class TuningWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.connected()) << "no virtual display";
        inProcess = std::make_unique<GameInProcess>(true);
        game = inProcess->get();
        // ImGui creates a window the first time it is drawn, so the lookup below would return null
        // without these frames.
        for (int frame = 0; frame < 4; ++frame) {
            drawFrame();
        }
        ImGuiWindow* window = ImGui::FindWindowByName("pemmelgrove");
        ASSERT_NE(window, nullptr);
        left = static_cast<int>(window->Pos.x);
        top = static_cast<int>(window->Pos.y);
        width = static_cast<int>(window->Size.x);
        height = static_cast<int>(window->Size.y);
        titleHeight = static_cast<int>(window->TitleBarHeight());
    }

    // Events are polled last, so pointer input sent before a call reaches ImGui in the next call's
    // frame. Tests therefore draw again after each input.
    void drawFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.35f, 0.7f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        game->render(0.0f);
        game->renderImgui();
        glfwSwapBuffers(game->getWindow());
        glfwPollEvents();
    }

    // Slider frames met going down a line near the right end of the sliders, where no grab sits
    // at the values the game starts with.
    std::vector<Span> sliderFrames(const Screenshot& shot) const {
        const int x = left + static_cast<int>(width * 0.6f);
        std::vector<Span> frames;
        bool inside = false;
        for (int y = top + titleHeight; y < top + height; ++y) {
            bool frame = isSliderFrame(shot.at(x, y));
            if (frame && !inside) {
                frames.push_back({y, y});
            }
            // Each matching row stretches the open span: matches on rows 100 to 118 alone give
            // {100, 118}, and the first row that fails closes it.
            if (frame) {
                frames.back().bottom = y;
            }
            inside = frame;
        }
        return frames;
    }

    // The server may show the last swapped frame a moment after the swap returns.
    Screenshot nineSliders() {
        // The callers assert the count again on the returned shot before they index its spans.
        return display.grabUntil(
            [&](const Screenshot& shot) { return sliderFrames(shot).size() == 9; },
            WaitLimit::window);
    }

    // Declared before the game so that it is destroyed after it, and the window closes while the
    // display is still there.
    VirtualDisplay display;
    std::unique_ptr<GameInProcess> inProcess;
    // Borrowed from inProcess, which owns it.
    Game* game = nullptr;
    int left = 0, top = 0, width = 0, height = 0, titleHeight = 0;
};
} // namespace

TEST_F(TuningWindow, ShowsItsTitleTextAndNineSliders) {
    const Screenshot shot = nineSliders();
    shot.savePng(std::string(BUILD_DIR) + "/tuning-window.png");
    int titleText = 0;
    for (int y = top; y < top + titleHeight; ++y) {
        for (int x = left; x < left + width; ++x) {
            titleText += isText(shot.at(x, y));
        }
    }
    EXPECT_GT(titleText, 30) << "no title";
    std::vector<Span> frames = sliderFrames(shot);
    ASSERT_EQ(frames.size(), 9u);
    int textAboveSliders = 0;
    for (int y = top + titleHeight; y < frames.front().top; ++y) {
        for (int x = left; x < left + width; ++x) {
            textAboveSliders += isText(shot.at(x, y));
        }
    }
    EXPECT_GT(textAboveSliders, 50) << "no text line above the sliders";
}

TEST_F(TuningWindow, TheTwoHeightSlidersMoveOnlyTheirOwnCoordinate) {
    std::vector<Span> frames = sliderFrames(nineSliders());
    ASSERT_EQ(frames.size(), 9u);
    const glm::vec2 start = game->getPlayer()->Position;
    const int y = (frames[1].top + frames[1].bottom) / 2;
    const int sliderLeft = left + static_cast<int>(ImGui::GetStyle().WindowPadding.x);
    // ImGui's default item width is about 65% of the window's, so half of this is the middle of
    // the slider.
    const int sliderWidth = static_cast<int>(width * 0.65f);

    // The pointer has to arrive before the press, since ImGui activates the item already under it.
    display.movePointer(sliderLeft + sliderWidth / 2, y);
    drawFrame();
    display.pressButton();
    for (int frame = 0; frame < 4; ++frame) {
        drawFrame();
    }
    display.movePointer(sliderLeft + sliderWidth / 2 + 20, y);
    for (int frame = 0; frame < 4; ++frame) {
        drawFrame();
    }
    display.releaseButton();
    drawFrame();

    // drawFrame renders without calling a game update, so y can be compared exactly.
    const glm::vec2 after = game->getPlayer()->Position;
    EXPECT_EQ(after.y, start.y) << "the first Height slider followed the second";
    EXPECT_NEAR(after.x, 2000.0f, 600.0f) << "the second Height slider sets the x position";
}

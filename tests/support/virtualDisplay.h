#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

// An X window id, kept free of Xlib's header so its macros stay out of the tests.
using XWindow = unsigned long;

struct Rgb {
    int r;
    int g;
    int b;
};

// A picture of the whole X screen, row 0 at the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const;
    bool savePng(const std::string& path) const;
};

// The test's own connection to the private X server that the test command started; the game
// under test is another client of the same server.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool connected() const { return display != nullptr; }

    // Polls the window tree until a top-level window with this title appears (0 if none did),
    // giving up early once hopeless() holds (the program that was to open it has ended).
    XWindow waitForWindow(const std::string& title, double timeoutSeconds,
                          const std::function<bool()>& hopeless = {});
    bool windowSize(XWindow window, int& width, int& height);
    // The class half of the window's WM_CLASS, which a desktop matches its entries' StartupWMClass
    // against; empty when it has none.
    std::string windowClass(XWindow window);
    // What a window manager sends when the user clicks the close button.
    void requestClose(XWindow window);
    // What a window manager does when the user clicks into a window: its keys go there.
    void focus(XWindow window);
    // Whether the window is on the screen, it and every window it sits in mapped.
    bool viewable(XWindow window);
    // The click into the window, once it is on the screen, repeated until the keyboard's focus is
    // in it. A window has its title before it is mapped, and keys sent to it then go to whichever
    // window had the focus: a dialog just asked for never hears them.
    ::testing::AssertionResult focusOnceViewable(XWindow window, double limitSeconds);

    // Real key events through the XTEST extension, as a keyboard would send them. Each returns
    // once the server has turned it into events for the game.
    void pressKey(const char* keyName);
    void releaseKey(const char* keyName);

    // The pointer and its left button, through XTEST as well.
    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();

    Screenshot grab();
    // Grabs a few times a second until `shows` accepts a screenshot or the time is up, and returns
    // the last one. A loaded machine can take seconds over a frame, so tests wait for what they
    // need to see rather than for a fixed time.
    Screenshot grabUntil(const std::function<bool(const Screenshot&)>& shows,
                         double timeoutSeconds);

private:
    _XDisplay* display = nullptr;
};

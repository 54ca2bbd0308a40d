/*
 * Drives and watches other programs' windows over one X connection: windows are found by walking
 * the tree from the root, input goes in through XTEST, and pictures are read back from the root
 * window. The methods hand the connection to Xlib as it is, so connected() must hold before any of
 * them is called. Those that wait repeat their look through waitFor.
 */
#include "support/virtualDisplay.h"

#include "support/waitFor.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
// Other clients' windows (the hidden contexts of tests running beside this one) come and go
// while the tree is walked; a window that vanished mid-walk is simply not the one we look for,
// where Xlib's default handler would end the whole test process.
int ignoreVanishedWindows(Display*, XErrorEvent*) {
    // Xlib ignores this value; returning at all is what lets the failed call report its failure to
    // the code that made it.
    return 0;
}

bool hasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    bool same = false;
    // The name is Xlib's own allocation, freed here after an exact comparison; a window without
    // one matches no title.
    if (XFetchName(display, window, &name) && name != nullptr) {
        same = title == name;
        XFree(name);
    }
    return same;
}

Window findByTitle(Display* display, Window parent, const std::string& title) {
    // The parent is tried before its children, so of two nested windows with the same title the
    // outer one is found.
    if (hasTitle(display, parent, title)) {
        return parent;
    }
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) {
        // A match ends the loop rather than returning, so the child list is still freed below.
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = findByTitle(display, children[i], title);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}
// Whether the keyboard's focus is on the window or on one of the windows inside it.
bool focusIsWithin(Display* display, Window window) {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    // Climbs from the focused window towards the root. The server may also answer 0 (no focus) or
    // PointerRoot, which are not windows and have no parent to ask for.
    while (focused != 0 && focused != PointerRoot && focused != window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focused, &root, &parent, &children, &count)) {
            return false;
        }
        if (children != nullptr) {
            XFree(children);
        }
        // Stops below the root: a top-level window that is not the one asked about ends the climb
        // with 0, which gives false.
        focused = parent == root ? 0 : parent;
    }
    return focused == window;
}
} // namespace

Rgb Screenshot::at(int x, int y) const {
    // Rows are packed without padding, three bytes a pixel: in a picture 640 wide, x 2, y 1 starts
    // at (640 + 2) * 3 = 1926. The point must lie inside the picture.
    const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

bool Screenshot::savePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

VirtualDisplay::VirtualDisplay() : display(XOpenDisplay(nullptr)) {
    // The handler belongs to the whole process, not to this connection, and stays set after the
    // object is gone.
    XSetErrorHandler(ignoreVanishedWindows);
}

VirtualDisplay::~VirtualDisplay() {
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

XWindow VirtualDisplay::waitForWindow(const std::string& title, double timeoutSeconds,
                                      const std::function<bool()>& hopeless) {
    Window window = 0;
    // The result is dropped because window already tells it: every look assigns it, so after a
    // failed wait it is 0.
    waitFor(
        "a window titled \"" + title + "\"", timeoutSeconds,
        [&] { return (window = findByTitle(display, DefaultRootWindow(display), title)) != 0; },
        hopeless);
    return window;
}

bool VirtualDisplay::windowSize(XWindow window, int& width, int& height) {
    XWindowAttributes attributes;
    // On failure width and height keep the caller's values.
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

std::string VirtualDisplay::windowClass(XWindow window) {
    XClassHint hint = {};
    if (!XGetClassHint(display, window, &hint)) {
        return "";
    }
    // Copied before both halves of the hint, which Xlib allocated, are freed.
    const std::string name = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

void VirtualDisplay::requestClose(XWindow window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window. That program decides what to do, so it may ask about unsaved changes instead of
    // closing.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void VirtualDisplay::focus(XWindow window) {
    // The server refuses the focus to a window that is not viewable, and the error handler
    // swallows that refusal; focusOnceViewable therefore checks both before and after.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

bool VirtualDisplay::viewable(XWindow window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

::testing::AssertionResult VirtualDisplay::focusOnceViewable(XWindow window, double limitSeconds) {
    return waitFor("the window " + std::to_string(window) + " on the screen with the focus",
                   limitSeconds, [&] {
                       if (!viewable(window)) {
                           return false;
                       }
                       // Asked for again at each look, since the focus can still be elsewhere
                       // after one request.
                       focus(window);
                       return focusIsWithin(display, window);
                   });
}

void VirtualDisplay::pressKey(const char* keyName) {
    // The name is a keysym's, without the XK_ prefix, such as Left. The key stays down until
    // releaseKey is called with the same name.
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::releaseKey(const char* keyName) {
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::movePointer(int x, int y) {
    // Coordinates are the screen's, not a window's. The button events carry no position and act
    // wherever the pointer was last put.
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::pressButton() {
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::releaseButton() {
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

Screenshot VirtualDisplay::grab() {
    Screenshot shot;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // A failed read returns an empty picture of size 0 by 0, which has no pixel for at() to read.
    if (image == nullptr) {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            // The shifts fit a screen with eight bits a channel and red highest: pixel 0x336699
            // gives 51, 102, 153.
            out[0] = (pixel & image->red_mask) >> 16;
            out[1] = (pixel & image->green_mask) >> 8;
            out[2] = pixel & image->blue_mask;
        }
    }
    XDestroyImage(image);
    return shot;
}

Screenshot VirtualDisplay::grabUntil(const std::function<bool(const Screenshot&)>& shows,
                                     double timeoutSeconds) {
    Screenshot shot;
    // The outcome is not returned, so a caller checks the picture itself. At least one is grabbed
    // even with no time allowed, as waitFor looks before it checks the limit.
    waitFor("the screen to show what the test looks for", timeoutSeconds, [&] {
        shot = grab();
        return shows(shot);
    });
    return shot;
}

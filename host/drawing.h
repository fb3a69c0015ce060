#pragma once
// Which of Qt Quick's renderers draws the window.
//
// Where the session's OpenGL is itself drawn by the processor (an X server without direct
// rendering, as a virtual or remote display is; or Mesa told to draw in software), going through
// it costs a shader compiler, a second copy of every texture and a full repaint of every frame.
// Qt Quick's own software renderer draws only what changed, straight into the window's buffer:
// the window then appears in about half the time and the process holds about half the memory.
// Everywhere else the toolkit's default (OpenGL on the graphics card) stays.
#include <string>

namespace quorvel::drawing {

struct Session {
    bool rendererChosenByUser = false; // QT_QUICK_BACKEND or QSG_RHI_BACKEND is set
    bool mesaToldSoftware = false;     // LIBGL_ALWAYS_SOFTWARE is set to something other than 0
    std::string platform;              // the windowing platform's name: "xcb", "wayland", "windows"...
    // X only: the server offers direct rendering (DRI3 or DRI2) or a vendor's own (NV-GLX).
    bool xServerRendersDirectly = false;
    bool hasRenderNode = false;        // a /dev/dri/renderD* device exists
};

// True when the software renderer should draw the window.
bool drawInSoftware(const Session& session);

// Looks at the running session and, where drawInSoftware() says so, makes the software renderer
// draw every window. Call after the application object exists and before the first window.
void chooseRenderer();

// Whether LIBGL_ALWAYS_SOFTWARE's value turns Mesa's software rendering on (unset is nullptr).
bool mesaSoftwareValue(const char* value);

} // namespace quorvel::drawing

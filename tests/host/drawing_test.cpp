// Which renderer draws the window, for the sessions the program meets.
#include "drawing.h"

#include <gtest/gtest.h>

namespace {

using quorvel::drawing::Session;

// One table row: a label printed on failure, the session, and whether software drawing is
// expected.
struct Case {
    const char* name;
    Session session;
    bool software;
};

// An X session with a render node seen; direct says whether the X server renders directly.
Session x(bool direct) { Session s; s.platform = "xcb"; s.xServerRendersDirectly = direct; s.hasRenderNode = true; return s; }
// A Wayland session; renderNode says whether a render node was found.
Session wayland(bool renderNode) { Session s; s.platform = "wayland"; s.hasRenderNode = renderNode; return s; }
// Copies the base session and applies one change, so each row shows only how it differs from x()
// or wayland().
template <typename F> Session with(Session s, F change) { change(s); return s; }

TEST(Drawing, SoftwareOnlyWhereOpenGlWouldBeDrawnByTheProcessor)
{
    // By these rows, a renderer chosen by the user overrides both missing direct rendering and the
    // Mesa switch, on Wayland the render node decides, and the windows and offscreen platforms
    // expect no software.
    const Case cases[] = {
        {"X server with direct rendering", x(true), false},
        {"X server without (virtual or remote display)", x(false), true},
        {"X without, but the user chose a renderer", with(x(false), [](Session& s) { s.rendererChosenByUser = true; }), false},
        {"X with, Mesa told to draw in software", with(x(true), [](Session& s) { s.mesaToldSoftware = true; }), true},
        {"X with, Mesa told software, user chose", with(x(true), [](Session& s) { s.mesaToldSoftware = true; s.rendererChosenByUser = true; }), false},
        {"X with direct rendering, no render node seen", with(x(true), [](Session& s) { s.hasRenderNode = false; }), false},
        {"Wayland with a render node", wayland(true), false},
        {"Wayland without one", wayland(false), true},
        {"Wayland, Mesa told software", with(wayland(true), [](Session& s) { s.mesaToldSoftware = true; }), true},
        {"Wayland under a named variant", with(wayland(false), [](Session& s) { s.platform = "wayland-egl"; }), true},
        {"Windows", with(Session{}, [](Session& s) { s.platform = "windows"; }), false},
        {"offscreen (tests)", with(Session{}, [](Session& s) { s.platform = "offscreen"; }), false},
    };
    // The row's name is streamed into each failure, since the loop alone would not tell which case
    // broke.
    for (const Case& c : cases)
        EXPECT_EQ(quorvel::drawing::drawInSoftware(c.session), c.software) << c.name;
}

TEST(Drawing, MesaSoftwareSwitch)
{
    // Null stands for an unset variable; it and the empty value read as off, like "0".
    EXPECT_FALSE(quorvel::drawing::mesaSoftwareValue(nullptr));
    EXPECT_FALSE(quorvel::drawing::mesaSoftwareValue(""));
    EXPECT_FALSE(quorvel::drawing::mesaSoftwareValue("0"));
    EXPECT_TRUE(quorvel::drawing::mesaSoftwareValue("1"));
    EXPECT_TRUE(quorvel::drawing::mesaSoftwareValue("true"));
}

} // namespace

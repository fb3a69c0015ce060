/*
 * Decides from session facts whether Qt Quick's software renderer draws the window; a renderer the
 * user chose always wins, and unknown platforms keep the default.
 */
#include "drawing.h"

#include <cstring>

namespace quorvel::drawing {

bool mesaSoftwareValue(const char* value)
{
    // Unset, empty or "0" leave Mesa alone; any other value, such as "1", counts as software.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool drawInSoftware(const Session& session)
{
    if (session.rendererChosenByUser)
        return false;
    if (session.platform == "xcb")
        return session.mesaToldSoftware || !session.xServerRendersDirectly;
    // Matches "wayland" and prefixed names such as "wayland-egl", but not "waylandx".
    if (session.platform == "wayland" || session.platform.rfind("wayland-", 0) == 0)
        return session.mesaToldSoftware || !session.hasRenderNode;
    return false;
}

} // namespace quorvel::drawing

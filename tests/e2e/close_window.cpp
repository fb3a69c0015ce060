// Asks an X window to close the way a window manager does: a WM_DELETE_WINDOW client message.
//   close_window WINDOW_ID
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// only_if_exists is 0, so the server creates the atom if needed; a missing reply yields
// XCB_ATOM_NONE, and the reply, allocated by xcb, is freed here.
xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    auto* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}
} // namespace

int main(int argc, char* argv[])
{
    // Exit codes: 2 for a wrong argument count, 1 for no connection or an X error, 0 once the
    // server accepted the event.
    if (argc != 2)
        return 2;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // Base 0 takes decimal, 0x-prefixed hex or 0-prefixed octal ids; text that does not parse
    // gives window 0.
    event.window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    event.type = atom(x, "WM_PROTOCOLS");
    event.data.data32[0] = atom(x, "WM_DELETE_WINDOW");
    // The second word carries the timestamp that the WM_DELETE_WINDOW protocol expects.
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate off and an empty mask, X delivers the event to the client that created the
    // window; the checked form lets xcb_request_check surface a bad window id.
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(x, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    if (xcb_generic_error_t* error = xcb_request_check(x, sent)) {
        std::fprintf(stderr, "close_window: X error %d\n", error->error_code);
        std::free(error);
        xcb_disconnect(x);
        return 1;
    }
    xcb_disconnect(x);
    return 0;
}

// Asks an X window to close the way a window manager's close box does: a WM_PROTOCOLS
// client message carrying WM_DELETE_WINDOW.
//
//   close_window WINDOW_ID        (decimal or 0x-prefixed hexadecimal, as xdotool prints)
//
// Uses $DISPLAY. Exits 0 once the message is flushed to the server.
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Looks a name up on the server and waits for the answer. The 0 is only_if_exists turned off, so
// the server creates an atom nobody has used yet, and XCB_ATOM_NONE comes back only when no reply
// arrives.
xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t result = reply->atom;
    // The reply is malloc'd by xcb and belongs to the caller, so the atom is copied out before it
    // goes.
    std::free(reply);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window WINDOW_ID\n");
        return 2;
    }
    char* end = nullptr;
    // strtoul reports overflow through errno and leaves an earlier value standing, so errno is
    // cleared first.
    errno = 0;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    // No digits leaves end at the start, and "12x" leaves it at the x. Zero names no window, and
    // an id over 32 bits would be cut short by the cast below.
    if (errno != 0 || end == argv[1] || *end != '\0' || id == 0 || id > 0xffffffffUL) {
        std::fprintf(stderr, "close_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(id);

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // disconnected.
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "close_window: cannot connect to the X display\n");
        xcb_disconnect(connection);
        return 1;
    }

    // The window must exist: a message to a missing window would vanish without a trace.
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error);
    if (attributes == nullptr) {
        std::fprintf(stderr, "close_window: no window 0x%lx\n", id);
        std::free(error);
        xcb_disconnect(connection);
        return 1;
    }
    std::free(attributes);

    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) {
        std::fprintf(stderr, "close_window: cannot look up WM_PROTOCOLS / WM_DELETE_WINDOW\n");
        xcb_disconnect(connection);
        return 1;
    }

    xcb_client_message_event_t message;
    // The whole 32-byte event goes to the server, so the data words left unset must be zero.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;

    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Waits until the server has handled the request, so disconnecting cannot lose the message.
    error = xcb_request_check(connection, sent);
    if (error != nullptr) {
        std::fprintf(stderr, "close_window: sending failed (X error %d)\n", error->error_code);
        std::free(error);
        xcb_disconnect(connection);
        return 1;
    }
    xcb_disconnect(connection);
    return 0;
}

#pragma once

// For window benchmarks on xcb: a round trip that waits until the X server
// has handled everything sent so far, so that its drawing counts in the
// time, and the path by which Qt's backing store puts images to it. On
// other platforms the round trip does nothing.

#include <cstdlib>
#include <string>
#include <xcb/xcb.h>
// After xcb.h: the X11 interface is declared only where xcb is known.
#include <QGuiApplication>
#include <qguiapplication_platform.h>

namespace benchsupport {

inline xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline void SyncWithServer() {
    if (xcb_connection_t* c = XConnection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Qt's xcb backing store uses shared memory when the server offers MIT-SHM
// and it is not switched off, else the socket.
inline std::string PresentPath() {
    xcb_connection_t* c = XConnection();
    if (!c)
        return "offscreen (no server)";
    const char name[] = "MIT-SHM";
    xcb_query_extension_reply_t* reply =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
    const bool shm = reply && reply->present;
    std::free(reply);
    if (!shm)
        return "xcb PutImage through the socket (no MIT-SHM)";
    return std::getenv("QT_XCB_NO_MITSHM") ? "xcb PutImage through the socket (MIT-SHM off)"
                                           : "xcb MIT-SHM";
}

} // namespace benchsupport

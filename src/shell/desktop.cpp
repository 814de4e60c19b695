/*
 * Finds the help file and asks another program's window to close through plain X11 requests. The
 * closing borrows the connection Qt already holds, walks the window tree from the root for an
 * exact title, and sends a delete message to the first match. Without an X11 connection or a
 * matching window it returns without effect.
 */
#include "desktop.h"

#include "store/programfolder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#ifdef ZLV_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace zlv {

QString helpFile(const ProgramFolder& folder) {
    const QString chm = folder.file(QStringLiteral("zlvhelp.chm"));
    return QFileInfo::exists(chm) ? chm : folder.file(QStringLiteral("htm\\help.htm"));
}

#ifdef ZLV_HAVE_XCB
namespace {

// xcb allocates replies with malloc and leaves them to the caller, so `free` releases them; a
// failed request gives null, which the functions below test.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Tries the UTF-8 title first, then the older Latin-1 WM_NAME. A property that is missing or of
// another type comes back with length 0, so the loop goes on to the next. The 256 counts units of
// four bytes: at most 1024 bytes of a title are read.
QString windowTitle(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                    xcb_atom_t utf8) {
    for (const auto& [property, type] :
         {std::pair{netWmName, utf8},
          std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        const ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256),
                                   nullptr),
            &std::free);
        if (reply && xcb_get_property_value_length(reply.get()) > 0) {
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
            const int size = xcb_get_property_value_length(reply.get());
            return type == utf8 ? QString::fromUtf8(bytes, size) : QString::fromLatin1(bytes, size);
        }
    }
    return {};
}

// Top-level client windows sit below the root, or one level lower inside a window manager's frame.
xcb_window_t findWindow(xcb_connection_t* c, xcb_window_t parent, const QString& title, int depth,
                        xcb_atom_t netWmName, xcb_atom_t utf8) {
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr), &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Depth first: a child's own children are searched before its next sibling.
    // closeWindowTitled() passes depth 1, so the root's children and their children are looked at,
    // nothing deeper.
    for (int i = 0; i < count; ++i) {
        if (windowTitle(c, children[i], netWmName, utf8) == title)
            return children[i];
        if (depth > 0) {
            const xcb_window_t found =
                findWindow(c, children[i], title, depth - 1, netWmName, utf8);
            if (found != XCB_WINDOW_NONE)
                return found;
        }
    }
    return XCB_WINDOW_NONE;
}

} // namespace

void closeWindowTitled(const QString& title) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window =
        findWindow(c, root, title, 1, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    if (window == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atom(c, "WM_PROTOCOLS");
    request.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which then decides itself how to close.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    // a round trip: the request has reached the server before the program goes on
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
#else
void closeWindowTitled(const QString&) {}
#endif

} // namespace zlv

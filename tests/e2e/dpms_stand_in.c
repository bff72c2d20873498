/* The DPMS requests of a desktop daemon answered here, loaded into it with LD_PRELOAD, on
 * a virtual X server that has no DPMS extension (on Debian 13 none has: Xvfb, Xwayland,
 * Xephyr, Xtigervnc, Xorg with its dummy driver). lxqt-powermanagement 2 asks for the
 * DPMS timeouts as it starts and sets them to 0 while its idle watch is on, without
 * looking whether the server has the extension: on such a server XCB closes its
 * connection at the first request ("The X11 connection broke: Unsupported extension
 * used") and the daemon ends. Here the two requests it makes are answered as a server
 * with DPMS whose timeouts are all 0 would answer them (the timeouts read are 0, a new
 * setting is taken), and nothing reaches the X server. Every other request of the daemon
 * goes to the server as before. */
#include <stdlib.h>
#include <xcb/dpms.h>

xcb_dpms_get_timeouts_cookie_t xcb_dpms_get_timeouts(xcb_connection_t* connection) {
    (void)connection;
    xcb_dpms_get_timeouts_cookie_t cookie = {0};
    return cookie;
}

/* The caller frees the reply (free), as XCB's own. */
xcb_dpms_get_timeouts_reply_t* xcb_dpms_get_timeouts_reply(xcb_connection_t* connection,
                                                           xcb_dpms_get_timeouts_cookie_t cookie,
                                                           xcb_generic_error_t** error) {
    (void)connection;
    (void)cookie;
    if (error) *error = NULL;
    return calloc(1, sizeof(xcb_dpms_get_timeouts_reply_t));
}

xcb_void_cookie_t xcb_dpms_set_timeouts(xcb_connection_t* connection, uint16_t standby,
                                        uint16_t suspend, uint16_t off) {
    (void)connection;
    (void)standby;
    (void)suspend;
    (void)off;
    xcb_void_cookie_t cookie = {0};
    return cookie;
}

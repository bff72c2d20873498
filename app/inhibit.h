// The desktop's screen-saver inhibitor on the session bus (the org.freedesktop.ScreenSaver
// service that KDE, Xfce, GNOME's settings daemon and others offer): asked to hold the
// screen saver off while the window is full screen, and released in a window and at exit.
// Every call is sent without waiting for its reply, and the replies are picked up between
// frames (pumpInhibitor): a bus that is missing, slow, silent, refusing or gone costs a
// frame nothing and shows nowhere.
#pragma once
#include <cstdint>

#include "base/identity.h"

namespace vornelt {

// What the link to the service knows. Written by the functions below only.
struct InhibitState {
    int wanted;            // flag: the screen saver is to be held off
    int inhibitPending;    // flag: an Inhibit call awaits its reply
    int held;              // flag: the service answered with a cookie not yet released
    int refused;           // flag: the last Inhibit failed; no new one until asked again
    std::uint32_t cookie;  // the service's handle of the hold, while held
};
extern InhibitState inhibitState;

// The call that brings the link closer to what is wanted: an Inhibit when a hold is
// wanted and none is held, asked for or refused; an UnInhibit when a hold is held and
// no longer wanted (one that is still being asked for is released once its reply
// comes). No bus call.
enum class InhibitStep { none, inhibit, unInhibit };
InhibitStep nextInhibitStep(const InhibitState& state);

// The application name and the reason the service is given with each hold.
constexpr const char* inhibitApplication = programName;
constexpr const char* inhibitReason = "Playing a full-screen animation";

// Asks for the hold (1) or its release (0). The first hold connects to the session bus
// named by DBUS_SESSION_BUS_ADDRESS (or the user's bus in XDG_RUNTIME_DIR); without a
// bus it does nothing. A hold asked for after a refusal or a lost bus tries again.
void holdInhibitor(int hold);
// Moves the link's messages along without blocking and takes in the replies; cheap when
// nothing is under way (no system call).
void pumpInhibitor();
// At exit: releases a held hold, gives the release at most a tenth of a second to leave
// (none when the bus never answered), and closes the connection.
void closeInhibitor();

}  // namespace vornelt

// The window: its two states asked for, and the toolkit callbacks that follow it (its
// size, the idle pass, the frame, whether it can be seen). The process entry, which
// starts the toolkit and hands it every callback, is app/main.cpp.
#pragma once

#include "app/desktop.h"

namespace vornelt {

// Flag: the window was asked to go full screen and has not yet been reshaped to a
// full-screen size. Set by requestFullScreen, cleared by requestWindowed and by the
// reshape that brings the full-screen size (fullScreenArrived).
extern int fullScreenPending;

// Flag: the window was asked to be a window of windowedSize and the window manager's
// answer is still awaited. Set by requestWindowed, cleared by requestFullScreen and by
// windowedSizeRefused.
extern int windowedPending;

// The toolkit's elapsed-time clock, ms. The only place the clock is read.
int readElapsedMs();

// The window's two states, asked of the toolkit (at start-up, and by the full-screen
// key). Under a window manager the window is first shown at its created size and made
// full screen some time later, so a pointer warped before that lands elsewhere in the
// full-screen window: requestFullScreen therefore notes the request (fullScreenPending)
// and handleReshape warps the pointer to the reference point once more when the size
// arrives. requestWindowed drops a request still pending. Each asks for the state
// chosen (fullScreen) by its route (askForWindowState, window_manager.h) and switches the
// window's full-screen manners on the desktop (desktop.h): the screen saver held off and
// the compositor's pass-through asked for while full screen, both released in a window.
void requestFullScreen();
void requestWindowed();
// Whether a reshape to width x height px completes a pending full-screen request, given
// the count sizes a full-screen window can take (the screen's, and each monitor's: on a
// desktop of several monitors full screen covers one of them): the first reshape to one
// of them after the request does, and takes it (clears fullScreenPending); a reshape to
// any other size leaves it pending. No toolkit or GL call.
bool fullScreenArrived(int width, int height, const ScreenSize* sizes, int count);
// Whether the window, width x height px with a title bar of titleBar px above it,
// sinceRequestMs ms after a windowed request, shows the window manager giving a smaller
// window than the windowedSize x windowedSize asked; the size is then asked once more.
// Some managers take the frame's title bar out of the size asked while the window leaves
// full screen: mutter 48 passes through 512 x 551 and 512 x 512 with no title bar yet and
// ends at 512 x 473 once its frames client has put it on. So the window is judged once
// it has a title bar (the manager is done), and the judgement takes the request (clears
// windowedPending); without a title bar (a manager not done, or none at all: a window by
// itself on the X server) it stays pending and nothing is asked, whatever the size. Once
// windowedAnswerMs have passed, the request is dropped unjudged, so that a size the user
// gives the window by hand later is left alone. No toolkit or GL call.
constexpr int windowedAnswerMs = 5000;  // ms after "f" within which the manager's answer counts
bool windowedSizeRefused(int width, int height, int titleBar, int sinceRequestMs);

// The toolkit's callbacks. handleReshape stores the size, sets the viewport to the
// whole window and, when the size completes a full-screen request, warps the pointer to
// the reference point, and after a windowed request asks for the windowed size once more
// when the manager's answer is a smaller window (windowedSizeRefused); handleIdle asks for
// a frame, moves the inhibitor's messages along and watches for a window manager that
// came later (pumpDesktop); handleDisplay reads the clock, runs frameStep and swaps
// the buffers; handleWindowStatus follows whether the window can be seen (windowShown)
// and tells the desktop (setWindowSeenManners): hidden, the idle callback goes off (the
// toolkit then sleeps until an event comes); shown again, it comes back with a frame at
// once, whose long delta the frame clock's clamp absorbs.
void handleReshape(int width, int height);
void handleIdle();
void handleDisplay();
void handleWindowStatus(int status);

// A quit under way while the window is hidden still ends the program on time: no frame
// runs the fade-out then, so a timer checks it every quitCheckMs until it is over (or
// the window is shown again, or a reset calls the quit off). Called when the window is
// hidden and when Escape starts a quit; does nothing while the window is shown or no
// quit is under way.
constexpr int quitCheckMs = 50;  // ms between two checks of a hidden fade-out
void watchQuitWhileHidden();
// Runs once, before the main loop: resetSettings, the fixed GL state (clear colour,
// colour material, lighting model, material, smooth shading, blend and alpha
// functions, fog parameters; nothing switched on), applyProjection, seedOscillators,
// createTextures, the first message, the pointer at the reference point and the
// cursor hidden.
void initialiseScene();

}  // namespace vornelt

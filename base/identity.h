// The program's name, as the desktop and the screen show it: the window's title, the
// on-screen title and the help screen's, the name the screen-saver inhibitor is given,
// and the window's class.
#pragma once

namespace vornelt {

// The program's name (also the class part of the window's WM_CLASS, which task bars,
// docks and window rules match, and the menu entry's StartupWMClass).
constexpr char programName[] = "Vornelt";
// The installed command's name (also the instance part of WM_CLASS).
constexpr char commandName[] = "vornelt";

}  // namespace vornelt

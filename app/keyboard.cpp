#include "app/keyboard.h"

#include <GL/freeglut.h>

#include "app/window.h"
#include "base/quit.h"
#include "base/window_state.h"
#include "controls/keys.h"
#include "controls/oscillators.h"
#include "controls/settings.h"
#include "overlay/message_overlay.h"

namespace vornelt {

int helpVisible = 0;
int forceClear = 0;
int letterboxCycle = 0;

const unsigned char ownKeys[ownKeyCount] = {27, ' ', '?', '/', 'F', 'L', 'R'};

namespace {

void switchFullScreen() {
    fullScreen = toggled(fullScreen);
    if (fullScreen == 0) {
        simSettings.cameraMode = 0;
        requestWindowed();
        glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
    } else {
        simSettings.cameraMode = 1;
        requestFullScreen();
        glutSetCursor(GLUT_CURSOR_NONE);
        forceClear = 1;
    }
}

}  // namespace

// The commands here are the ownKeys; every other key goes to the tables.
void handleKey(unsigned char key, int /*x*/, int /*y*/) {
    SimSettings& s = simSettings;
    forceClear = 0;
    switch (key) {
        case 27:  // Escape: start the fade-out; the frame step ends the program
            startQuit();
            watchQuitWhileHidden();  // a hidden window runs no frames: a timer ends it
            s.blanking = 1;
            helpVisible = 0;
            break;
        case ' ':
            s.blanking = toggled(s.blanking);
            break;
        case '/':
        case '?':
            helpVisible = toggled(helpVisible);
            // Hiding the help clears its text at once, unless hyperspace keeps the picture.
            if (helpVisible == 0 && s.blanking != 0)
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case 'F':
        case 'f':
            switchFullScreen();
            break;
        case 'L':
        case 'l':
            s.letterbox = nextLetterboxLevel(letterboxCycle, s.letterbox);
            forceClear = 1;
            messageOverlay.postInt("Letterbox: %d", s.letterbox);
            break;
        case 'R':
        case 'r':
            resetSettings();
            seedOscillators(oscillatorCount);
            messageOverlay.post("Reset");
            forceClear = 1;
            break;
        default:
            runKeyTables(key);
            break;
    }
}

void handleSpecialKey(int key, int /*x*/, int /*y*/) { pressSpecialKey(key); }

void handleSpecialKeyUp(int key, int /*x*/, int /*y*/) { releaseSpecialKey(key); }

}  // namespace vornelt

/*
 * Holds the shared window globals; the size starts at 0.
 */
#include "base/window_state.h"

namespace vornelt {

int windowWidth = 0;
int windowHeight = 0;
int fullScreen = 1;
int windowShown = 1;

}  // namespace vornelt

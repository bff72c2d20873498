/*
 * Stamps the quit moment twice, as float frame time and as double.
 */
#include "base/quit.h"

#include "base/clock.h"

namespace vornelt {

float quitTime = 0.0f;
double quitSeconds = 0.0;

void startQuit() {
    quitTime = nowSeconds;
    quitSeconds = clockSeconds();
}

}  // namespace vornelt

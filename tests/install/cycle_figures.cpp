// Prints the cloud's cycle as the program runs it, in whole seconds, for the check that
// the documents describe the same cycle: "empty E run R fade F whole W" (the empty
// space before the spawn, the motion, the fade to black, the whole cycle).
#include <cmath>
#include <cstdio>

#include "sim/cloud.h"

int main() {
    using namespace vornelt;
    std::printf("empty %ld run %ld fade %ld whole %ld\n", std::lround(cycleSpawnStart),
                std::lround(cycleFadeStart - cycleRunStart), std::lround(cycleFadeLength),
                std::lround(cycleEnd));
    return 0;
}

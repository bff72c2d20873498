/* A virtual wall clock for the whole program, loaded with LD_PRELOAD: gettimeofday,
 * the clock the toolkit's elapsed time is read from, runs VORNELT_CLOCK_RATE times as
 * fast as the real one (e.g. 4 = four times as fast, 0.25 = four times as slow), counted
 * from the first call. Without the variable, or with a rate that is not positive, the
 * clock is the real one. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static double clockRate = 1.0;     /* virtual seconds per real second */
static long long startMicros = -1; /* real time of the first call, microseconds */

__attribute__((constructor)) static void readRate(void) {
    const char* text = getenv("VORNELT_CLOCK_RATE");
    if (text) {
        double rate = strtod(text, NULL);
        if (rate > 0.0) clockRate = rate;
    }
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
    (void)tz;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long micros = (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
    if (startMicros < 0) startMicros = micros;
    long long scaled = startMicros + (long long)((double)(micros - startMicros) * clockRate);
    tv->tv_sec = (time_t)(scaled / 1000000LL);
    tv->tv_usec = (suseconds_t)(scaled % 1000000LL);
    return 0;
}

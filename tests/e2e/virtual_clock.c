/* A virtual wall clock for the whole program, loaded with LD_PRELOAD: gettimeofday, the
 * clock the toolkit's elapsed time is read from, runs at a rate of the test's choosing,
 * counted from the first call.
 *
 * VORNELT_CLOCK_RATE: a fixed rate, e.g. 4 = four times as fast, 0.25 = four times as
 * slow. Without the variable, or with a rate that is not positive, the clock is the real
 * one.
 *
 * VORNELT_CLOCK_CONTROL: the path of a control file that the test rewrites (atomically,
 * by renaming a new file over it) while the program runs. It holds "RATE [LIMIT]": from
 * the moment the file changes, the clock runs at RATE (0 stops it) and, with LIMIT, stops
 * once it reads LIMIT seconds from its start. So a test can hold the program at a chosen
 * moment of its own time, judge the picture at leisure however slow the machine is, and
 * let it run on to the next moment. The file is looked at on every call; it takes over
 * from VORNELT_CLOCK_RATE. Once the clock stands at LIMIT, the file CONTROL.held is
 * made, so that the test knows the moment has come. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>

static double clockRate = 1.0;     /* virtual seconds per real second */
static long long startMicros = -1; /* real time of the first call, microseconds */
static long long baseReal = -1;    /* real microseconds at the last change of rate */
static long long baseVirtual = 0;  /* virtual microseconds from the start at that moment */
static long long limitMicros = -1; /* virtual microseconds at which the clock stops; -1 none */
static const char* controlPath = NULL;
static struct stat controlSeen; /* the control file as last read */
static int heldSaid = 0;        /* CONTROL.held made for the current limit */

__attribute__((constructor)) static void readRate(void) {
    const char* text = getenv("VORNELT_CLOCK_RATE");
    if (text) {
        double rate = strtod(text, NULL);
        if (rate > 0.0) clockRate = rate;
    }
    controlPath = getenv("VORNELT_CLOCK_CONTROL");
}

static long long realMicros(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

/* Virtual microseconds from the start at real time micros, under the current rate. */
static long long virtualAt(long long micros) {
    long long v = baseVirtual + (long long)((double)(micros - baseReal) * clockRate);
    if (limitMicros >= 0 && v > limitMicros)
        v = limitMicros < baseVirtual ? baseVirtual : limitMicros;
    return v;
}

/* Takes a new rate and limit from the control file when it has changed since the last look. */
static void followControl(long long micros) {
    struct stat now;
    if (!controlPath || stat(controlPath, &now) != 0) return;
    if (now.st_ino == controlSeen.st_ino && now.st_mtim.tv_sec == controlSeen.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == controlSeen.st_mtim.tv_nsec && now.st_size == controlSeen.st_size)
        return;
    FILE* file = fopen(controlPath, "r");
    if (!file) return;
    double rate = 0.0, limit = -1.0;
    const int fields = fscanf(file, "%lf %lf", &rate, &limit);
    fclose(file);
    if (fields < 1 || rate < 0.0) return; /* half written or not a rate: look again next call */
    controlSeen = now;
    baseVirtual = virtualAt(micros);
    baseReal = micros;
    clockRate = rate;
    limitMicros = fields == 2 ? (long long)(limit * 1e6) : -1;
    heldSaid = 0;
}

/* Makes CONTROL.held once the clock has come to stand at its limit. */
static void sayHeld(long long virtualMicros) {
    if (heldSaid || limitMicros < 0 || virtualMicros < limitMicros) return;
    char path[4096];
    if (snprintf(path, sizeof path, "%s.held", controlPath) >= (int)sizeof path) return;
    FILE* file = fopen(path, "w");
    if (!file) return;
    fclose(file);
    heldSaid = 1;
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz) {
    (void)tz;
    const long long micros = realMicros();
    if (startMicros < 0) {
        startMicros = micros;
        baseReal = micros;
    }
    followControl(micros);
    const long long virtualMicros = virtualAt(micros);
    if (controlPath) sayHeld(virtualMicros);
    const long long scaled = startMicros + virtualMicros;
    tv->tv_sec = (time_t)(scaled / 1000000LL);
    tv->tv_usec = (suseconds_t)(scaled % 1000000LL);
    return 0;
}

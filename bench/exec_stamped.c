/* Runs a program with the time just before its exec in VORNELT_EXEC_NS (CLOCK_MONOTONIC,
 * nanoseconds), for the first-frame probe. Usage: vornelt_exec_stamped PROGRAM [ARGS...] */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: vornelt_exec_stamped PROGRAM [ARGS...]\n");
        return 2;
    }
    char stamp[32];
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    snprintf(stamp, sizeof stamp, "%lld", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    setenv("VORNELT_EXEC_NS", stamp, 1);
    execvp(argv[1], argv + 1);
    perror("vornelt_exec_stamped: exec");
    return 127;
}

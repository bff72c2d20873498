/* Preloaded into the program: once the first glXSwapBuffers has returned it writes the seconds
 * since VORNELT_EXEC_NS (stamped by vornelt_exec_stamped just before exec) to the file named by
 * VORNELT_FIRST_FRAME_FILE, and lets the program go on. The file is written under another name and
 * renamed, so a reader never sees it half written. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapBuffers)(void* display, unsigned long drawable);

static int recorded = 0;

static void recordFirstFrame(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* stamp = getenv("VORNELT_EXEC_NS");
    const char* path = getenv("VORNELT_FIRST_FRAME_FILE");
    if (stamp == NULL || path == NULL) return;
    const long long elapsed = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(stamp);
    char partial[4096];
    snprintf(partial, sizeof partial, "%s.partial", path);
    FILE* file = fopen(partial, "w");
    if (file == NULL) return;
    fprintf(file, "%.6f\n", elapsed / 1e9);
    fclose(file);
    rename(partial, path);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    SwapBuffers next = (SwapBuffers)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (next != NULL) next(display, drawable);
    if (!recorded) {
        recorded = 1;
        recordFirstFrame();
    }
}

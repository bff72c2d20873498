// A plain loop of frames of one scene, for the measurements that a timed benchmark
// cannot make:
//   --callgrind           only the measured frames are collected (run it under
//                         valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no)
//   --count-allocations   counts the heap allocations made during the measured frames
//                         and how many of them the program's own code asked for
//   --plant-allocation    adds one deliberate allocation in this program's code to every
//                         measured frame, to show that the count sees such allocations
// Other options: --frames N (default 60) and --scene empty|cloud|hyperspace|help
// (default cloud).
#include <cxxabi.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "alloc_hook.h"
#include "bench_scene.h"

namespace {

using vornelt::bench::Scene;

// The defaults of a run without arguments: 60 frames of the cloud scene, neither profiled nor
// counted. The three flags are independent, so a planted allocation is also made when nothing
// counts it.
struct Options {
    int frames = 60;
    Scene scene = Scene::cloud;
    bool callgrind = false;
    bool countAllocations = false;
    bool plantAllocation = false;
};

// Exits with status 2 instead of returning, so parseOptions can call it in mid-parse and never
// carries on with a bad value.
[[noreturn]] void usage() {
    std::fprintf(
        stderr,
        "usage: vornelt_frame_loop [--frames N] [--scene empty|cloud|hyperspace|help]\n"
        "                          [--callgrind] [--count-allocations [--plant-allocation]]\n");
    std::exit(2);
}

// An option that needs a value matches only when another argument follows it. A trailing --frames
// therefore falls through the whole chain to the last branch and ends in usage().
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atoi(argv[++i]);
            // atoi gives 0 for text that does not start with a number, so "abc" is refused
            // together with 0 and negative counts. The division per frame at the end of main
            // relies on this.
            if (options.frames <= 0) usage();
        } else if (std::strcmp(arg, "--scene") == 0 && i + 1 < argc) {
            const char* name = argv[++i];
            bool known = false;
            // Compares with sceneName, which main also prints, so the accepted spelling and the
            // reported one cannot drift apart.
            for (Scene scene : {Scene::empty, Scene::cloud, Scene::hyperspace, Scene::help}) {
                if (std::strcmp(name, vornelt::bench::sceneName(scene)) == 0) {
                    options.scene = scene;
                    known = true;
                }
            }
            if (!known) usage();
        } else if (std::strcmp(arg, "--callgrind") == 0) {
            options.callgrind = true;
        } else if (std::strcmp(arg, "--count-allocations") == 0) {
            options.countAllocations = true;
        } else if (std::strcmp(arg, "--plant-allocation") == 0) {
            options.plantAllocation = true;
        } else {
            usage();
        }
    }
    return options;
}

// The deliberate allocation of --plant-allocation; volatile keeps it from being elided.
int* volatile planted = nullptr;

// Kept out of line so that the allocation stays in a function of its own instead of being merged
// into main. At 60 frames it adds 60 allocations.
__attribute__((noinline)) void plantAllocation() {
    planted = new int(1);
    delete planted;
}

void printSites() {
    vornelt::bench::AllocationSite sites[vornelt::bench::maxAllocationSites];
    const int n = vornelt::bench::ownAllocationSites(sites);
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        const char* name = "?";
        char* readable = nullptr;
        // dladdr can succeed and still find no symbol for the address, leaving dli_sname null; the
        // site is then printed as "?".
        if (dladdr(sites[i].address, &info) != 0 && info.dli_sname != nullptr) {
            int status = 0;
            // Returns a malloc'd string, or null when the symbol is not a mangled C++ name; the
            // raw symbol is printed then.
            readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            name = readable != nullptr ? readable : info.dli_sname;
        }
        std::printf("  own allocation site %p in %s: %ld\n", sites[i].address, name,
                    sites[i].count);
        // Freed only after the print, because name may point into this buffer. Freeing null does
        // nothing.
        std::free(readable);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (options.countAllocations) vornelt::bench::prepareAllocationCount();

    // The toolkit is told of the program name alone, so it does not try to interpret the options
    // parsed above.
    int glutArgc = 1;
    vornelt::bench::openWindow(&glutArgc, argv);
    vornelt::bench::startScene();
    vornelt::bench::enterScene(options.scene);

    // Without the valgrind header the macros are empty and --callgrind has no effect.
    if (options.callgrind) CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < options.frames; ++i) {
        // Pinned before collection and counting are switched on, so the cost of the pinning stays
        // out of both measurements.
        vornelt::bench::pinScene(options.scene);
        // A toggle flips the state rather than setting it, so it must run exactly twice per frame,
        // and collection must be off at the start, or the gaps between frames would be collected
        // instead.
        if (options.callgrind) CALLGRIND_TOGGLE_COLLECT;
        if (options.countAllocations) vornelt::bench::startAllocationCount();
        vornelt::bench::runFrame();
        // Inside the counted stretch; after stopAllocationCount it would prove nothing.
        if (options.plantAllocation) plantAllocation();
        if (options.countAllocations) vornelt::bench::stopAllocationCount();
        if (options.callgrind) CALLGRIND_TOGGLE_COLLECT;
    }
    if (options.callgrind) CALLGRIND_STOP_INSTRUMENTATION;

    std::printf("scene: %s, measured frames: %d\n", vornelt::bench::sceneName(options.scene),
                options.frames);
    if (options.countAllocations) {
        const long own = vornelt::bench::ownAllocations();
        std::printf("allocations during the frames (driver and toolkit included): %ld\n",
                    vornelt::bench::allAllocations());
        std::printf("allocations by own code: %ld\n", own);
        // A fraction means that not every frame allocates: 90 allocations over 60 frames print
        // 1.5.
        std::printf("allocations by own code per frame: %g\n",
                    static_cast<double>(own) / options.frames);
        printSites();
        vornelt::bench::AllocationObject objects[vornelt::bench::maxAllocationObjects];
        const int n = vornelt::bench::allocationObjects(objects);
        for (int i = 0; i < n; ++i) {
            std::printf("  by the first caller outside the runtime: %ld in %s\n", objects[i].count,
                        objects[i].path);
        }
    }
    return 0;
}

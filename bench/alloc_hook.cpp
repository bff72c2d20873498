/*
 * Replaces the process's allocation functions: the wrappers get their block from the C library,
 * then hand their return address to noteAllocation, which does nothing until startAllocationCount.
 * While counting, the stack is walked outward to the first frame outside the runtime libraries,
 * and that frame's object decides whether the program's own tally grows too.
 * prepareAllocationCount has to run first, because it records the load address that tells own
 * frames from foreign ones. Totals are atomics; the two tables share one spin lock.
 */
#include "alloc_hook.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" {
// The C library's inner entry points: calling malloc from its own replacement would recurse
// without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace vornelt::bench {
namespace {

std::atomic<bool> counting{false};
std::atomic<long> ownCount{0};
std::atomic<long> allCount{0};
thread_local bool insideHook = false;  // the hook's own work allocates nothing counted

void* ownBase = nullptr;  // load address of this executable

AllocationSite sites[maxAllocationSites];
std::atomic<int> siteCount{0};
AllocationObject objects[maxAllocationObjects];
int objectCount = 0;
std::atomic_flag sitesLock = ATOMIC_FLAG_INIT;  // guards sites and objects

constexpr int maxFrames = 48;
constexpr const char* runtimeLibraries[] = {"libc.so",     "libstdc++.so", "libm.so",
                                            "libgcc_s.so", "ld-linux",     "libpthread.so"};

// Compares only the start of the file name, so /usr/lib/libc.so.6 matches libc.so whatever version
// follows. A null path counts as not runtime, which ends the walk in noteAllocation.
bool isRuntime(const char* path) {
    if (path == nullptr) return false;
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    for (const char* prefix : runtimeLibraries) {
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
    }
    return false;
}

void lockSites() {
    while (sitesLock.test_and_set(std::memory_order_acquire)) {
    }
}

void unlockSites() { sitesLock.clear(std::memory_order_release); }

// path: a name that lives as long as the object is loaded (dladdr's), or a literal.
void noteObject(const char* path) {
    // Once the table is full a new path is dropped, although allCount already includes it, so the
    // objects' counts can sum to less than allAllocations.
    lockSites();
    int i = 0;
    while (i < objectCount && std::strcmp(objects[i].path, path) != 0) ++i;
    if (i < objectCount) {
        ++objects[i].count;
    } else if (objectCount < maxAllocationObjects) {
        objects[objectCount++] = AllocationObject{path, 1};
    }
    unlockSites();
}

void noteSite(void* address) {
    lockSites();
    const int n = siteCount.load();
    int i = 0;
    while (i < n && sites[i].address != address) ++i;
    if (i < n) {
        ++sites[i].count;
    } else if (n < maxAllocationSites) {
        sites[n] = AllocationSite{address, 1};
        // Stored after the entry is filled, because ownAllocationSites reads siteCount without
        // taking the lock.
        siteCount.store(n + 1);
    }
    unlockSites();
}

// caller: the return address into whoever called the allocation function.
void noteAllocation(void* caller) {
    if (!counting.load(std::memory_order_relaxed) || insideHook) return;
    insideHook = true;
    allCount.fetch_add(1);

    void* frames[maxFrames];
    const int depth = backtrace(frames, maxFrames);
    // The frames above the caller are the hook's own.
    int i = 0;
    while (i < depth && frames[i] != caller) ++i;
    if (i == depth) {
        // The unwinder lost the caller: judge by the caller alone.
        frames[0] = caller;
        i = 0;
    }
    const char* object = "(runtime only)";
    for (; i < depth; ++i) {
        Dl_info info;
        // The byte before the return address lies in the calling instruction.
        if (dladdr(static_cast<char*>(frames[i]) - 1, &info) == 0) {
            object = "(generated code)";
            break;
        }
        // When the program uses new, the walk meets operator new in libstdc++ first, then the
        // program's frame: the first is skipped here, the second counts as own.
        if (isRuntime(info.dli_fname)) continue;
        object = info.dli_fname != nullptr ? info.dli_fname : "(unnamed object)";
        if (info.dli_fbase == ownBase) {
            ownCount.fetch_add(1);
            noteSite(frames[i]);
        }
        break;
    }
    noteObject(object);
    insideHook = false;
}

}  // namespace

void prepareAllocationCount() {
    Dl_info info;
    // Any address inside this object would do, since dladdr gives the base of whatever holds it.
    // Until this has run ownBase is null and no frame matches it.
    if (dladdr(reinterpret_cast<void*>(&prepareAllocationCount), &info) != 0)
        ownBase = info.dli_fbase;
    void* frames[maxFrames];
    backtrace(frames, maxFrames);
}

// Earlier counts are kept, so several start and stop spans add up.
void startAllocationCount() { counting.store(true); }
void stopAllocationCount() { counting.store(false); }
long ownAllocations() { return ownCount.load(); }
long allAllocations() { return allCount.load(); }

int ownAllocationSites(AllocationSite (&out)[maxAllocationSites]) {
    const int n = siteCount.load();
    for (int i = 0; i < n; ++i) out[i] = sites[i];
    return n;
}

int allocationObjects(AllocationObject (&out)[maxAllocationObjects]) {
    // Nothing may allocate while this is held with counting on: the same thread would spin in
    // noteObject for good.
    lockSites();
    const int n = objectCount;
    for (int i = 0; i < n; ++i) out[i] = objects[i];
    unlockSites();
    return n;
}

}  // namespace vornelt::bench

// The replacements: the C library's allocator does the work.
extern "C" {

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return block;
}

void* realloc(void* block, std::size_t size) {
    void* moved = __libc_realloc(block, size);
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return block;
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    // With 8-byte pointers an alignment of 24 passes the first test, but 24 & 23 is 16, not 0, so
    // it is refused as no power of two.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *result = block;
    vornelt::bench::noteAllocation(__builtin_return_address(0));
    return 0;
}

}  // extern "C"

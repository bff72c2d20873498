// Counts heap allocations made while counting is on, and tells which of them the
// program's own code asked for.
//
// malloc, calloc, realloc and the aligned variants are replaced for the whole process
// (they forward to the C library's allocator). An allocation is the program's own when
// the first caller on its stack outside the C and C++ runtime (libc, libstdc++, libm,
// libgcc_s, the loader) lies in this executable: operator new, strdup or a printf that
// allocates, called from the program's code, count as its own; whatever the GL driver,
// the toolkit or Xlib allocate for themselves does not, even inside a GL call the
// program made.
#pragma once

namespace vornelt::bench {

constexpr int maxAllocationSites = 16;

struct AllocationSite {
    void* address;  // return address in the program's own code
    long count;
};

constexpr int maxAllocationObjects = 16;

struct AllocationObject {
    const char* path;  // the shared object (or executable) of the first non-runtime caller
    long count;
};

// Loads the unwinder before any counting (its first use allocates).
void prepareAllocationCount();
void startAllocationCount();
void stopAllocationCount();

long ownAllocations();  // counted allocations asked for by the program's own code
long allAllocations();  // every counted allocation, the driver's included
// The distinct own call sites seen (at most maxAllocationSites); returns their number.
int ownAllocationSites(AllocationSite (&out)[maxAllocationSites]);
// Every counted allocation by the object of its first caller outside the runtime
// (at most maxAllocationObjects); returns their number.
int allocationObjects(AllocationObject (&out)[maxAllocationObjects]);

}  // namespace vornelt::bench

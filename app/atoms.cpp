/*
 * Keeps one shared XAtoms record and fills it from a table that pairs each atom's name with a
 * pointer to its field. internAtom fills a single field, internAtoms all of them; xAtoms hands out
 * the record itself, so a reference taken before interning sees the values afterwards.
 */
#include "app/atoms.h"

#include <cstddef>
#include <iterator>

namespace vornelt {

namespace {

XAtoms atoms;

constexpr struct AtomName {
    const char* name;
    Atom XAtoms::* field;
} atomNames[] = {
    {"_NET_WM_ICON", &XAtoms::netWmIcon},
    {"_NET_WM_BYPASS_COMPOSITOR", &XAtoms::bypassCompositor},
    {"_NET_SUPPORTING_WM_CHECK", &XAtoms::supportingWmCheck},
    {"WM_STATE", &XAtoms::wmState},
    {"_NET_WM_STATE", &XAtoms::netWmState},
    {"_NET_WM_STATE_FULLSCREEN", &XAtoms::netWmStateFullScreen},
    {"_NET_ACTIVE_WINDOW", &XAtoms::netActiveWindow},
    {"_NET_WM_PID", &XAtoms::netWmPid},
};
// As many rows as fields, and no field named twice: every field has its name.
constexpr bool everyAtomNamedOnce() {
    // Bytes stand in for a field count, as XAtoms holds only Atom members: a ninth field beside
    // eight rows fails here.
    if (std::size(atomNames) * sizeof(Atom) != sizeof(XAtoms)) return false;
    for (std::size_t i = 0; i < std::size(atomNames); ++i)
        for (std::size_t j = i + 1; j < std::size(atomNames); ++j)
            if (atomNames[i].field == atomNames[j].field) return false;
    return true;
}
static_assert(everyAtomNamedOnce(), "every field of XAtoms has its name in atomNames, once");

}  // namespace

const XAtoms& xAtoms() { return atoms; }

Atom internAtom(Display* display, Atom XAtoms::* field) {
    // False lets the server create a name it lacks, instead of answering None.
    for (const AtomName& row : atomNames)
        if (row.field == field) atoms.*field = XInternAtom(display, row.name, False);
    return atoms.*field;
}

void internAtoms(Display* display) {
    // Xlib takes the names as char* and only reads them.
    const char* names[std::size(atomNames)] = {};
    Atom interned[std::size(atomNames)] = {};
    for (std::size_t i = 0; i < std::size(atomNames); ++i) names[i] = atomNames[i].name;
    XInternAtoms(display, const_cast<char**>(names), std::size(names), False, interned);
    // Atoms come back in the order of names, so index i means the same row in both arrays.
    for (std::size_t i = 0; i < std::size(atomNames); ++i) atoms.*atomNames[i].field = interned[i];
}

}  // namespace vornelt

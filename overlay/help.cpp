#include "overlay/help.h"

#include "base/window_state.h"
#include "overlay/message_overlay.h"

namespace vornelt {

void drawHelpScreen() {
    // The help lines must never become the stored message.
    const UnrememberedText unremembered(messageOverlay);
    HelpEntry entries[helpEntryCount];
    layoutHelpScreen(windowHeight, entries);
    for (const HelpEntry& entry : entries) {
        messageOverlay.drawText(entry.text, entry.x, entry.y, entry.size);
    }
}

}  // namespace vornelt

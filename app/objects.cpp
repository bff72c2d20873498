// The two global objects, in one translation unit so that their construction order
// is fixed: the overlay first, then the settings (destroyed in the reverse order).
#include "controls/settings.h"
#include "overlay/message_overlay.h"

namespace vornelt {

MessageOverlay messageOverlay;
SimSettings simSettings;

}  // namespace vornelt

#include "overlay/message_overlay.h"

namespace vornelt {

MessageOverlay::MessageOverlay()
    : messageX(10),
      messageY(25),
      lastTextX(0),
      lastTextY(0),
      rememberText(1),
      expiryTime(0.0),
      textColour{1.0f, 1.0f, 1.0f, 1.0f},
      lastText{},
      fontTexture(0) {}

MessageOverlay::~MessageOverlay() {}

}  // namespace vornelt

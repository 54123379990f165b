#pragma once

#include "widgetry/messages/MessageUp.h"

namespace widgetry {

// Closes the pop-up menu if one is open.
class MenuStop : public MessageUp {};

} // namespace widgetry

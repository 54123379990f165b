#pragma once

#include "widgetry/messages/MessageUp.h"

namespace widgetry {

// Closes the text editor if one is open.
class TextInputStop : public MessageUp {};

} // namespace widgetry

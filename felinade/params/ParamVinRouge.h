#pragma once

#include "felinade/params/ParamPercent.h"

namespace felinade {

// "Vin Rouge": the Beret's echo feedback with the gate open and its input drive with the gate
// closed.
class ParamVinRouge final : public ParamPercent {
public:
    ParamVinRouge() : ParamPercent("Vin Rouge") {}
};

} // namespace felinade

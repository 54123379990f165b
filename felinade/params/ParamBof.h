#pragma once

#include "felinade/params/ParamPercent.h"

namespace felinade {

// "Bof": share of the cat voices sent into the Beret instead of straight to the output.
class ParamBof final : public ParamPercent {
public:
    ParamBof() : ParamPercent("Bof") {}
};

} // namespace felinade

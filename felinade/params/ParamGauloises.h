#pragma once

#include "felinade/params/ParamPercent.h"

namespace felinade {

// "Gauloises": level of the cat voices, (2^(6v) - 1) / 63.
class ParamGauloises final : public ParamPercent {
public:
    ParamGauloises() : ParamPercent("Gauloises") {}
};

} // namespace felinade

#pragma once

#include "felinade/params/ParamPercent.h"

namespace felinade {

// "Oignons": how often cats sound and how wild and spread they are.
class ParamOignons final : public ParamPercent {
public:
    ParamOignons() : ParamPercent("Oignons") {}
};

} // namespace felinade

/*
 * Fills the identity from two information strings; their order must match the struct's maker,
 * product order.
 */
#include "plugkit/ProductIdentity.h"

#include "plugkit/DspInterface.h"
#include "plugkit/InfoKeys.h"

namespace plugkit {

ProductIdentity ProductIdentity::of(const DspInterface& dsp) {
    return {dsp.get_info_string(info_key::manufacturer),
            dsp.get_info_string(info_key::plugin_name)};
}

} // namespace plugkit

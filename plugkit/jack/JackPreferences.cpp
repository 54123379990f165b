/*
 * Finds the preference folder by taking maker and product from the effect's identity and calling
 * the two-string overload.
 */
#include "plugkit/jack/JackPreferences.h"

#include "plugkit/ProductIdentity.h"
#include "plugkit/settings/PreferenceFolder.h"

namespace plugkit {

std::string get_preference_folder(const DspInterface& dsp) {
    const ProductIdentity identity = ProductIdentity::of(dsp);
    return get_preference_folder(identity.maker, identity.product);
}

} // namespace plugkit

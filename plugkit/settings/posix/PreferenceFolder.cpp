/*
 * Joins maker and product below the configuration home with slashes; an empty home gives an empty
 * path, not "/maker/product".
 */
#include "plugkit/settings/PreferenceFolder.h"

#include "sys/UserFolders.h"

namespace plugkit {

std::string get_preference_folder(const std::string& maker, const std::string& product) {
    const std::string base = sys::get_config_home();
    return base.empty() ? std::string() : base + "/" + maker + "/" + product;
}

} // namespace plugkit

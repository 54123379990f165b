#include "plugkit/settings/PreferenceFolder.h"

#include <cstdlib>

namespace plugkit {

// The roaming application-data folder, as the system gives it to every user process.
std::string get_preference_folder(const std::string& maker, const std::string& product) {
    const char* app_data = std::getenv("APPDATA");
    if (app_data == nullptr || app_data[0] == '\0') {
        return {};
    }
    return std::string(app_data) + "\\" + maker + "\\" + product;
}

} // namespace plugkit

/*
 * Chooses the module used by default, first at a place relative to the running executable and then
 * at a path fixed at build time, and words that rule for the help text.
 */
#include "host/render/DefaultModule.h"

#include <filesystem>
#include <system_error>

namespace render {

std::string get_default_module_path() {
    std::error_code error;
    // The link names the running executable, so the working directory does not matter.
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            (tool.parent_path() / FELINADE_RENDER_INSTALLED_MODULE).lexically_normal();
        if (std::filesystem::is_regular_file(installed, error)) {
            return installed.string();
        }
    }
    return FELINADE_RENDER_BUILT_MODULE;
}

std::string get_default_module_rule() {
    // Continues an option's line of the --help text, hence the indented second line.
    return std::string("TOOL_FOLDER/") + FELINADE_RENDER_INSTALLED_MODULE +
           ",\n                       else the module built with the tool";
}

} // namespace render

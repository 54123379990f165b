// The module's settings in the registry: the option defaults it writes at the first start, and
// the autoload of the configuration file the registry names.
#include "tests/e2e/ModuleFixture.h"
#include "tests/win/RegistryFixture.h"

#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

using wintest::read_registry_text;
using wintest::write_registry_text;

// The three keys nest, so deleting this one clears the options and the autoload values together.
constexpr const char* manufacturer_key = "Quarnix";
constexpr const char* plugin_key = "Quarnix\\Felinade";
constexpr const char* autoload_key = "Quarnix\\Felinade\\Autoload";
// The largest 14-bit value, 2^14 - 1, which stands for a parameter at 1.0.
constexpr float max_14bit = 16383.0f;

using RegistrySettingsTest = ModuleTest;

TEST_F(RegistrySettingsTest, FirstStartWritesTheMidiOptionDefaultsAndCreatesTheAutoloadKey) {
    const auto plugin = make_plugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(read_registry_text(plugin_key, "NRPN Compatibility"), "1");
    EXPECT_EQ(read_registry_text(manufacturer_key, "Autobind Mode"), "1");
    EXPECT_TRUE(wintest::registry_key_exists(autoload_key));
    // Autoload is only read, never written.
    EXPECT_EQ(read_registry_text(autoload_key, "LatestConfigAutoload"), "<missing>");
}

TEST_F(RegistrySettingsTest, UnacceptedOptionValuesAreRewrittenAndAcceptedOnesKept) {
    // Both values must be in place before the module starts, as the start is what checks them. "0"
    // differs from the default "1", so finding it afterwards shows that an accepted value is not
    // overwritten; "maybe" gives way to the default.
    ASSERT_TRUE(write_registry_text(plugin_key, "NRPN Compatibility", "0"));
    ASSERT_TRUE(write_registry_text(manufacturer_key, "Autobind Mode", "maybe"));
    const auto plugin = make_plugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(read_registry_text(plugin_key, "NRPN Compatibility"), "0");
    EXPECT_EQ(read_registry_text(manufacturer_key, "Autobind Mode"), "1");
}

TEST_F(RegistrySettingsTest, AutoloadedFileGivesTheControlMapAndTheParameterOrder) {
    const std::string file = work_folder("autoload") + "/felinade.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // module reads it.
    std::ofstream(file) << "Felinade_config_section = {\n"
                           "  midi = { control_map = { id_5 = cc_7 } }\n"
                           "  parameter_reorder_map = { 5 4 3 2 1 0 }\n"
                           "}\n";
    ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigAutoload", "1"));
    ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigFile", file));

    const auto plugin = make_plugin();
    ASSERT_NE(plugin, nullptr);
    // The map 5 4 3 2 1 0 reverses the first six parameters: the one normally at 5 comes first,
    // and Tempo moves from 0 to 5.
    EXPECT_EQ(plugin->get_param_name(0), "Vin Rouge");
    EXPECT_EQ(plugin->get_param_name(5), "Tempo");
    vst2host::MidiEventList list;
    list.add_cc(0, 0, 7, 127);
    plugin->send_midi(list);
    // The file binds controller 7 to this parameter. The controller's 127 becomes the upper seven
    // bits of a 14-bit value, 127 * 128 = 16256, so the parameter ends near 0.992 and not at 1. It
    // is looked up by name because the order has changed.
    EXPECT_FLOAT_EQ(plugin->get_parameter(plugin->find_param("Vin Rouge")), 16256.0f / max_14bit);
}

// An autoload naming a device or a file over 1 MiB loads nothing: the module starts at once,
// on its defaults.
TEST_F(RegistrySettingsTest, AnAutoloadOfADeviceOrAHugeFileLoadsTheDefaults) {
    const std::string huge = work_folder("autoload-huge") + "/huge.conf";
    // The section at the front is complete and the 2 MiB of spaces after it are only padding, so
    // size is the one reason to refuse the file. Had it been loaded, parameter 0 would not be
    // Tempo.
    std::ofstream(huge) << "Felinade_config_section = { parameter_reorder_map = { 5 4 3 2 1 0 } }"
                        << std::string(2 * 1024 * 1024, ' ');
    // NUL is the Windows null device, a name that can be opened like a file.
    for (const std::string& file : {std::string("NUL"), huge}) {
        ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigAutoload", "1"));
        ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigFile", file));
        const auto plugin = make_plugin();
        ASSERT_NE(plugin, nullptr) << file;
        EXPECT_EQ(plugin->get_param_name(0), "Tempo") << file;
    }
}

TEST_F(RegistrySettingsTest, AutoloadOffOrWithoutAFileLoadsNothing) {
    const std::string file = work_folder("autoload-off") + "/felinade.conf";
    std::ofstream(file)
        << "Felinade_config_section = { parameter_reorder_map = { 5 4 3 2 1 0 } }\n";
    // The file would reverse the order if it were loaded, so Tempo at 0 proves it was not. Three
    // cases name the file but do not switch autoload on, among them "0yes", a text that merely
    // begins with 0; the last switches it on and names no file.
    const struct {
        const char* autoload;
        const char* file;
    } cases[] = {{"0", file.c_str()}, {"", file.c_str()}, {"0yes", file.c_str()}, {"1", nullptr}};
    for (const auto& c : cases) {
        // Without this, the last case would still find the file name written by the case before it
        // and load that file.
        wintest::delete_registry_tree(manufacturer_key);
        ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigAutoload", c.autoload));
        if (c.file != nullptr) {
            ASSERT_TRUE(write_registry_text(autoload_key, "LatestConfigFile", c.file));
        }
        const auto plugin = make_plugin();
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(plugin->get_param_name(0), "Tempo") << "autoload \"" << c.autoload << "\"";
    }
}

} // namespace
} // namespace e2e

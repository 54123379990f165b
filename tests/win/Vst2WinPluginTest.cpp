// The module's folder from the directory text a Windows host gives.
#include "plugkit/vst2/win32/Vst2WinPlugin.h"

#include <gtest/gtest.h>

namespace {

TEST(Vst2WinPluginTest, HostDirectoryTextBecomesTheFolderWithoutItsFinalSeparator) {
    const struct {
        const char* host_text;
        const char* folder;
    } cases[] = {
        {"C:\\Plugins\\Felinade_vst2win.dll", "C:\\Plugins"},
        {"C:\\Plugins\\FELINADE.DLL", "C:\\Plugins"},
        {"C:\\Plugins\\", "C:\\Plugins"},
        {"C:/Plugins/", "C:/Plugins"},
        {"C:\\Plugins", "C:\\Plugins"},
        {".dll", ".dll"}, // not longer than the suffix: no file name to cut
        {"\\", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plugkit::Vst2WinPlugin::folder_from_host_text(c.host_text), c.folder)
            << c.host_text;
    }
}

} // namespace

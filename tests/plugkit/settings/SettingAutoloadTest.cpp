/*
 * Tests the loading of a settings file at start-up, which two stored values control: a switch and
 * a path. Each test writes these values into a temporary configuration folder, calls run() and
 * looks at three things: the returned status, the log of client calls and the probe text the
 * client received. The log and the probe outlive a single run, so loops clear them between rounds.
 * Being switched off, having no path and having no usable key folder all count as success with
 * nothing loaded.
 */
#include "plugkit/settings/SettingAutoload.h"
#include "plugkit/settings/SettingMgr.h"
#include "sys/PersistentKeyList.h"
#include "sys/WholeFile.h"
#include "tests/plugkit/settings/SettingsTestSupport.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plugkit::SettingAutoload;
using settings_test::RecordingClient;
using settings_test::SettingsDsp;

class SettingAutoloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(_dsp.init(), 0);
        ASSERT_EQ(_dsp.use_setting_mgr()->add_client(_client), 0);
        // The space in the file name is deliberate test input: the stored path must be used whole.
        _config_file = _home.root() / "my config.txt";
        settings_test::write_file(_config_file, "Felinade_config_section = { probe = loaded }");
    }

    // Writes the two autoload values; nullopt leaves a value out.
    void set_values(const std::optional<std::string>& enabled,
                    const std::optional<std::string>& file) {
        // A value left out is not deleted, so one from an earlier call stays in place. Tests that
        // need it missing remove the configuration folder first. A failed assertion in here ends
        // only this helper, not the test that called it.
        sys::PersistentKeyList keys("Quarnix/Felinade/Autoload", true);
        if (enabled) {
            ASSERT_EQ(keys.write_value(SettingAutoload::enabled_value, *enabled), 0);
        }
        if (file) {
            ASSERT_EQ(keys.write_value(SettingAutoload::file_value, *file), 0);
        }
    }

    SettingAutoload& autoload() { return _dsp.use_setting_mgr()->use_autoload(); }

    // Declared before the effect, so the temporary folder exists before the effect is built and
    // until after it is destroyed. In the same way the log comes before the client that is given
    // it.
    test_support::ScopedConfigHome _home;
    SettingsDsp _dsp;
    std::vector<std::string> _log;
    RecordingClient _client{"client", _log};
    fs::path _config_file;
};

TEST_F(SettingAutoloadTest, OnlyTheFirstCharacterOfTheSwitchCounts) {
    struct Case {
        std::optional<std::string> enabled;
        bool loads;
    };
    // "0yes" is off because it begins with 0, while " 0" is on because it begins with a space. An
    // empty or missing value is off.
    const std::vector<Case> cases = {
        {"0", false}, {"", false},   {"0yes", false}, {std::nullopt, false},
        {"1", true},  {"yes", true}, {" 0", true},
    };
    for (const Case& c : cases) {
        const std::string shown = c.enabled.value_or("(missing)");
        // Without this, the case with no value would find the "0yes" written just before it.
        fs::remove_all(_home.config());
        set_values(c.enabled, _config_file.string());
        _log.clear();
        EXPECT_EQ(autoload().is_enabled(), c.loads) << shown;
        EXPECT_EQ(autoload().run(), 0) << shown;
        // One entry means the client was called exactly once; when switched off it must not be
        // called at all.
        EXPECT_EQ(_log.size(), c.loads ? 1u : 0u) << shown;
    }
    EXPECT_EQ(_client.probe, "loaded");
}

TEST_F(SettingAutoloadTest, WithoutAFileNothingLoadsAndTheKeyExists) {
    set_values("1", std::nullopt);
    // The old text shows that the path is really emptied: the call succeeds with no stored file
    // and must not leave "stale" behind.
    std::string path = "stale";
    EXPECT_TRUE(autoload().get_latest_file(path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(autoload().run(), 0);
    EXPECT_TRUE(_log.empty());

    // Now both values and their folder are gone. The run still succeeds, and it creates the folder
    // again, ready for values to be put in.
    fs::remove_all(_home.config());
    EXPECT_EQ(autoload().run(), 0);
    EXPECT_TRUE(fs::is_directory(_home.config() / "Quarnix" / "Felinade" / "Autoload"));
}

// Value files written with an editor or echo end in a line break, which is not part of the
// path.
TEST_F(SettingAutoloadTest, ValuesWrittenWithAFinalLineBreakLoad) {
    for (const char* line_break : {"\n", "\r\n"}) {
        set_values(std::string("1") + line_break, _config_file.string() + line_break);
        _log.clear();
        // Otherwise the second round could pass on the "loaded" left by the first.
        _client.probe.clear();
        EXPECT_EQ(autoload().run(), 0);
        EXPECT_EQ(_client.probe, "loaded");
    }
}

TEST_F(SettingAutoloadTest, ReportsTheStatusOfTheFileItLoads) {
    // The switch is on and a path is stored, so the status of the load itself comes back: a
    // missing file and a file for another section give different errors, and neither reaches the
    // client.
    set_values("1", (_home.root() / "missing.txt").string());
    EXPECT_EQ(autoload().run(), plugkit::SettingMgr::err_open);
    settings_test::write_file(_config_file, "Other_config_section = { probe = x }");
    set_values("1", _config_file.string());
    EXPECT_EQ(autoload().run(), plugkit::SettingMgr::err_section_name);
    EXPECT_TRUE(_log.empty());
}

// "LatestConfigFile" naming a FIFO, a device or a huge file would hang or bloat every new
// instance: such files are refused unread, with one line on the debug output, and the clients
// keep their defaults. A file right at the limit still loads.
TEST_F(SettingAutoloadTest, LoadsOnlyRegularFilesOfAtMostOneMebibyte) {
    const fs::path fifo = _home.root() / "fifo.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loaded = "Felinade_config_section = { probe = loaded }";
    const fs::path large = _home.root() / "large.conf";
    // Trailing spaces change the size but not the settings. This file is exactly one byte over the
    // limit and the next one exactly at it, so only the size can make the results differ.
    settings_test::write_file(large,
                              loaded + std::string(sys::max_read_size + 1 - loaded.size(), ' '));
    const fs::path at_limit = _home.root() / "limit.conf";
    settings_test::write_file(at_limit,
                              loaded + std::string(sys::max_read_size - loaded.size(), ' '));
    struct Case {
        std::string path;
        std::int32_t status;
    };
    for (const Case& c :
         {Case{fifo.string(), plugkit::SettingMgr::err_not_regular},
          Case{"/dev/zero", plugkit::SettingMgr::err_not_regular},
          Case{"/dev/urandom", plugkit::SettingMgr::err_not_regular},
          Case{large.string(), plugkit::SettingMgr::err_too_large}, Case{at_limit.string(), 0}}) {
        set_values("1", c.path);
        _log.clear();
        _client.probe.clear();
        // Capturing starts just before the run and ends just after it, so the text holds only what
        // this run printed.
        testing::internal::CaptureStderr();
        EXPECT_EQ(autoload().run(), c.status) << c.path;
        const std::string debug = testing::internal::GetCapturedStderr();
        if (c.status == 0) {
            EXPECT_EQ(_client.probe, "loaded");
            EXPECT_EQ(debug, "");
        } else {
            EXPECT_TRUE(_log.empty()) << c.path;
            // One line break means one message, and the check below makes sure that it names the
            // refused path.
            EXPECT_EQ(std::count(debug.begin(), debug.end(), '\n'), 1) << debug;
            EXPECT_NE(debug.find(c.path), std::string::npos) << debug;
        }
    }
}

TEST_F(SettingAutoloadTest, KeysThatCannotBeOpenedTurnItOff) {
    set_values("1", _config_file.string());
    // A file where the plug-in's key folder should be: the chain cannot be created.
    fs::remove_all(_home.config() / "Quarnix");
    settings_test::write_file(_home.config() / "Quarnix", "");
    EXPECT_FALSE(autoload().is_enabled());
    // Keys that cannot be opened are treated like a switch that is off: no error is returned.
    EXPECT_EQ(autoload().run(), 0);

    // A key path that would leave the configuration folder is refused, not followed.
    autoload().set_reg_path("../Quarnix/Felinade");
    EXPECT_FALSE(autoload().is_enabled());

    // With both variables gone there is no base folder to look in. The key path is set back to a
    // valid one, so that the missing folder alone is what turns loading off.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    autoload().set_reg_path("Quarnix/Felinade");
    EXPECT_FALSE(autoload().is_enabled());
    EXPECT_EQ(autoload().run(), 0);
    EXPECT_TRUE(_log.empty());
}

} // namespace

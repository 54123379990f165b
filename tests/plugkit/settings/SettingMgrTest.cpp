/*
 * Tests the settings manager from naming to delivery. Loading a file parses it, checks that the
 * root is a block with the plug-in's section name, and then hands the block to the clients in the
 * order they were added. The tests follow that path through the returned status and a log in which
 * each recording client enters its name. A file refused on the way must leave the log empty, and a
 * client's error must stop the delivery and reach the caller.
 */
#include "plugkit/settings/SettingMgr.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/settings/SettingAutoload.h"
#include "tests/plugkit/settings/SettingsTestSupport.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plugkit::SettingMgr;
using settings_test::RecordingClient;
using settings_test::SettingsDsp;
using settings_test::SettingsHost;
using settings_test::write_file;

TEST(SettingMgrNames, SectionNameAndVersionText) {
    struct Case {
        std::string plugin_name;
        std::string section;
    };
    // Characters other than ASCII letters and digits become underscores, byte by byte. The
    // accented letter takes two bytes in UTF-8, so with the underscore of the suffix three stand
    // in a row. An empty name leaves just the suffix.
    for (const Case& c :
         {Case{"Felinade", "Felinade_config_section"},
          Case{"My Plug-in 2", "My_Plug_in_2_config_section"}, Case{"", "_config_section"},
          Case{"Caf\xc3\xa9", "Caf___config_section"}}) {
        EXPECT_EQ(SettingMgr::make_section_name(c.plugin_name), c.section) << c.plugin_name;
    }
    EXPECT_EQ(SettingMgr::make_version_text(1.12), "1.12");
    // There are always two decimals, so a whole number gets zeros: 2.0 becomes "2.00".
    EXPECT_EQ(SettingMgr::make_version_text(2.0), "2.00");
    EXPECT_EQ(SettingMgr::make_version_text(0.0), "0.00");

    SettingsDsp dsp;
    // Set before init() so that the names checked below come from it. The section name has its
    // space and hyphen replaced, while the registry path keeps them.
    dsp.info_string["plugin_name"] = "My Plug-in 2";
    ASSERT_EQ(dsp.init(), 0);
    SettingMgr& mgr = *dsp.use_setting_mgr();
    EXPECT_EQ(mgr.get_section_name(), "My_Plug_in_2_config_section");
    EXPECT_EQ(mgr.get_version(), "1.12");
    EXPECT_EQ(mgr.use_autoload().get_reg_path(), "Quarnix/My Plug-in 2");
    EXPECT_EQ(mgr.use_dsp(), static_cast<plugkit::DspInterface*>(&dsp));
    EXPECT_EQ(std::as_const(dsp).use_setting_mgr(), &mgr);

    basic::ConfKeyMulti root(mgr.get_section_name());
    std::int32_t status = 0;
    // Saving starts with the manager adding its version to the still empty block; the status
    // passed in as 0 must stay 0.
    mgr.before_save(root, "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(root.get_data_string("version"), "1.12");
}

// The settings initialisation registers what the host services offer, MIDI manager first.
TEST(SettingDspMixin, RegistersTheClientsTheHostOffers) {
    // Both services are declared outside the loop and so outlive each effect that registers them.
    plugkit::MidiMgr midi_mgr;
    plugkit::ParamReorder param_reorder;
    struct Case {
        plugkit::MidiMgr* midi;
        plugkit::ParamReorder* reorder;
        bool has_host;
        int clients;
    };
    for (const Case& c : {Case{&midi_mgr, &param_reorder, true, 2},
                          Case{&midi_mgr, nullptr, true, 1}, Case{nullptr, &param_reorder, true, 1},
                          Case{nullptr, nullptr, true, 0}, Case{nullptr, nullptr, false, 0}}) {
        SettingsDsp dsp;
        SettingsHost host(c.midi, c.reorder);
        if (c.has_host) {
            // The host has to be known before init(), which is when its services are registered.
            // Without a host, init() still succeeds and there are simply no clients.
            dsp.set_host(&host);
        }
        ASSERT_EQ(dsp.init(), 0);
        SettingMgr& mgr = *dsp.use_setting_mgr();
        EXPECT_EQ(mgr.get_nbr_clients(), c.clients);
        EXPECT_EQ(mgr.get_section_name(), "Felinade_config_section");
        if (c.midi != nullptr) {
            // The count alone would not show who was registered. Being refused as a duplicate
            // proves that this very object is already in the list.
            EXPECT_EQ(mgr.add_client(*c.midi), SettingMgr::err_client_twice);
        }
        if (c.reorder != nullptr) {
            EXPECT_EQ(mgr.add_client(*c.reorder), SettingMgr::err_client_twice);
        }
    }
}

class SettingMgrLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(_dsp.init(), 0);
        ASSERT_EQ(_mgr.add_client(_first), 0);
        ASSERT_EQ(_mgr.add_client(_second), 0);
        std::filesystem::create_directories(_home.root() / "files");
    }

    std::int32_t load_text(const std::string& text) {
        const auto path = _home.root() / "files" / "config.txt";
        // Each call overwrites the same file, so only the latest text is there to be loaded.
        write_file(path, text);
        return _mgr.load_file(path.string());
    }

    test_support::ScopedConfigHome _home;
    SettingsDsp _dsp;
    // Bound while the fixture is being built, before SetUp() runs init(). The manager must
    // therefore exist as soon as the effect does, and init() must not replace it.
    SettingMgr& _mgr = *_dsp.use_setting_mgr();
    std::vector<std::string> _log;
    RecordingClient _first{"first", _log};
    RecordingClient _second{"second", _log};
};

TEST_F(SettingMgrLoad, StatusOfEveryKindOfFile) {
    struct Case {
        const char* text;
        std::int32_t status;
        bool clients_called;
    };
    // The section name has to match exactly: a small first letter or an extra underscore is
    // refused. A matching name with a plain value or a data list behind it fails as not being a
    // block. The plain negative numbers are parser errors passed through unchanged.
    const std::vector<Case> cases = {
        {"Felinade_config_section = { unknown = 1 other = { a b } }", 0, true},
        {"Felinade_config_section =\n{\n}", 0, true}, // empty block read back as a data key
        {"Felinade_config_section = { probe = kept broken }", 0, true}, // partial read is used
        {"felinade_config_section = { unknown = 1 }", SettingMgr::err_section_name, false},
        {"Felinade_config_section_ = { a = 1 }", SettingMgr::err_section_name, false},
        {"Felinade_config_section = text", SettingMgr::err_root_not_block, false},
        {"Felinade_config_section = { a }", SettingMgr::err_root_not_block, false},
        {"", -1024, false},
        {"just words", -2039, false},
        {"a = b c", SettingMgr::err_root_not_block, false}, // the key read is still used
        {"x = { a = b", -2044, false},
    };
    for (const Case& c : cases) {
        _log.clear();
        EXPECT_EQ(load_text(c.text), c.status) << c.text;
        // Either both clients are called, in the order they were added, or neither is.
        const std::vector<std::string> expected = c.clients_called
                                                      ? std::vector<std::string>{"first", "second"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(_log, expected) << c.text;
    }
    // The value comes from the third case, the last one that reached the clients. The refused
    // files after it must not have changed it.
    EXPECT_EQ(_first.probe, "kept");
}

TEST_F(SettingMgrLoad, FilesThatCannotBeOpenedOrRead) {
    EXPECT_EQ(_mgr.load_file((_home.root() / "files" / "missing.txt").string()),
              SettingMgr::err_open);
    EXPECT_EQ(_mgr.load_file(""), SettingMgr::err_open);
    // A NUL would cut the path short at the directory, which exists.
    const std::string cut = (_home.root() / "files").string() + std::string("\0/x.txt", 7);
    // The text after the folder is given with its length, 7, since the NUL would otherwise end it
    // at once. The folder itself gives a different error below, so this result shows that the path
    // was not cut.
    EXPECT_EQ(_mgr.load_file(cut), SettingMgr::err_open);
    EXPECT_EQ(_mgr.load_file((_home.root() / "files").string()), SettingMgr::err_not_regular);
    EXPECT_TRUE(_log.empty());
}

TEST_F(SettingMgrLoad, AFailingClientStopsTheClientsAfterIt) {
    std::vector<std::string> log;
    SettingsDsp dsp;
    ASSERT_EQ(dsp.init(), 0);
    // A separate effect gives a manager without the two clients of the fixture, so the log holds
    // just the three added here.
    SettingMgr& mgr = *dsp.use_setting_mgr();
    RecordingClient first("first", log);
    RecordingClient failing("failing", log, -7);
    RecordingClient last("last", log);
    mgr.add_client(first);
    mgr.add_client(failing);
    mgr.add_client(last);
    const auto path = _home.root() / "files" / "fail.txt";
    write_file(path, "Felinade_config_section = { probe = seen }");
    // The client's own -7 comes back as the result of the load, and the third client never sees
    // the file.
    EXPECT_EQ(mgr.load_file(path.string()), -7);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "failing"}));
    EXPECT_EQ(first.probe, "seen"); // no rollback
}

TEST_F(SettingMgrLoad, ARealClientTakesItsKeys) {
    plugkit::ParamReorder param_reorder;
    param_reorder.init(_dsp);
    // Added after the two recording clients, so it receives the block third. They ignore the key
    // it looks for and do not fail, which lets the block get this far.
    ASSERT_EQ(_mgr.add_client(param_reorder), 0);
    EXPECT_EQ(load_text("Felinade_config_section = { parameter_reorder_map = { 5 4 3 2 1 0 } }"),
              0);
    // Position 0 of the list holds 5, so host parameter 0 is internal parameter 5, and internal 5
    // leads back to host 0.
    EXPECT_EQ(param_reorder.to_internal(0), 5);
    EXPECT_EQ(param_reorder.to_host(5), 0);
}

} // namespace

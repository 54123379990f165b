// The JACK application's MIDI input has a name of its own in the menus and in the files it
// saves, and still answers to the name of the plug-ins' host stream, which configuration files
// saved by a plug-in (the application and the plug-ins share one) choose it by.

#include "basic/ConfKeyFactory.h"
#include "basic/ConfKeyMulti.h"
#include "plugkit/jack/JackMidiDevSelComp.h"
#include "plugkit/midi/MidiMgr.h"
#include "plugkit/midi/devices/MidiDevSelDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace plugkit {
namespace {

struct JackSelection {
    MidiMgr mgr;
    MidiDevSelDispatcher selector;
    JackMidiDevSelComp jack;

    JackSelection() {
        selector.add_component(jack);
        mgr.setup(nullptr, nullptr, &selector, nullptr);
        mgr.start();
        selector.activate();
    }
    ~JackSelection() {
        selector.deactivate();
        mgr.stop();
    }
    JackSelection(const JackSelection&) = delete;
    JackSelection& operator=(const JackSelection&) = delete;

    int load(const std::string& midi_text) {
        basic::ConfKeyFactory factory;
        const auto midi = factory.create_from_string("midi = { " + midi_text + " }");
        return selector.load_settings(dynamic_cast<const basic::ConfKeyMulti&>(*midi));
    }
};

TEST(JackMidiInputName, HasItsOwnNameAndAnswersToTheHostStreamsName) {
    for (const char* name : {"JACK MIDI In", "jack midi in", "VST MIDI In interface"}) {
        JackSelection s;
        ASSERT_EQ(s.selector.use_inputs().size(), 1u);
        EXPECT_EQ(s.selector.use_inputs()[0].name, "JACK MIDI In");
        ASSERT_EQ(s.load("port_in = { name = none }"), 0);
        ASSERT_EQ(s.mgr.get_input_port(), nullptr);
        EXPECT_EQ(s.load(std::string("port_in = { name = \"") + name + "\" }"), 0) << name;
        EXPECT_EQ(s.mgr.get_input_port(), &s.jack.use_input()) << name;

        basic::ConfKeyMulti saved("midi");
        ASSERT_EQ(s.selector.save_settings(saved), 0);
        EXPECT_EQ(saved.get_data_string("port_in/name"), "JACK MIDI In");
    }
}

} // namespace
} // namespace plugkit

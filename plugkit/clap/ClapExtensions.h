#pragma once

#include "plugkit/clap/ClapAbi.h"

namespace plugkit {

class ClapPlugin;

// The plug-in record of an adapter: its functions find the adapter through plugin_data, catch
// every error raised below them and give a record that is not one of ours the neutral answer.
// The extension records behind ClapPlugin::get_extension live beside them.
clap::Plugin make_plugin_record(const clap::PluginDescriptor* descriptor, ClapPlugin* plugin);

} // namespace plugkit

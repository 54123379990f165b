#pragma once

// felinade-render's preset and bank files: the standard program and bank containers that
// hosts exchange (plugkit/programs/StateFile.h), or the bare chunks that earlier versions of
// the tool wrote. Each throws RenderFailure (unreadable, unwritable) with what went wrong; a
// file that is refused changes nothing in the plug-in.

#include <string>

namespace vst2host {
class HostedEffect;
}

namespace render {

// Saves the current program as a program file (its chunk, opaque), or the bank as a bank file.
void save_preset_file(vst2host::HostedEffect& effect, const std::string& path);
void save_bank_file(vst2host::HostedEffect& effect, const std::string& path);

// Loads a program file (chunk or values) or a bare program chunk into the current program; a
// bank file, or a bank file of values or chunk, or a bare bank chunk into the bank. A
// container of another plug-in (another unique id) is refused.
void load_preset_file(vst2host::HostedEffect& effect, const std::string& path);
void load_bank_file(vst2host::HostedEffect& effect, const std::string& path);

} // namespace render

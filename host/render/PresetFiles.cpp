/*
 * Saves and loads an effect's current program or whole bank as state files. Saving takes a chunk
 * from the effect, wraps it with the owner's id and version and writes it atomically. Loading
 * parses the file and checks its owner, kind and parameter counts before the effect is touched,
 * then passes on either an opaque chunk or separate parameter values. Problems surface as
 * RenderFailure.
 */
#include "host/render/PresetFiles.h"

#include "host/render/AudioIo.h"
#include "host/render/RenderFailure.h"
#include "host/vst2host/HostedEffect.h"
#include "plugkit/programs/StateFile.h"

#include <algorithm>

namespace render {

namespace {

namespace state_file = plugkit::state_file;
using plugkit::vst2::EffOp;
using vst2host::HostedEffect;

// Both numbers go into saved files; on loading, only the id is compared.
state_file::Owner get_owner(HostedEffect& effect) {
    const plugkit::vst2::EffectRecord& record = effect.use_record();
    return {static_cast<std::uint32_t>(record.unique_id),
            static_cast<std::uint32_t>(record.version)};
}

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw RenderFailure(ExitCode::unreadable, "\"" + path + "\" " + why + "; nothing was changed");
}

// The file's contents when they are the plug-in's own and of the kind asked for.
state_file::Contents read_own_file(HostedEffect& effect, const std::string& path, bool bank) {
    std::string error;
    const auto contents = state_file::read(read_whole_file(path), error);
    if (!contents) {
        refuse(path, error);
    }
    if (!state_file::belongs_to(*contents, get_owner(effect).id, error)) {
        refuse(path, error);
    }
    // Only a container states whether it holds a program or a bank. Other contents pass here, and
    // the effect decides when set_chunk is called with the kind asked for.
    if (contents->is_container() && contents->is_bank() != bank) {
        refuse(path, bank ? "holds one program; load it with --load-preset"
                          : "holds a bank; load it with --load-bank");
    }
    // A negative count is raised to 0 first; cast directly, it would become a huge unsigned
    // number.
    const auto nbr_params = static_cast<std::size_t>(std::max(effect.get_nbr_params(), 0));
    for (const state_file::ProgramValues& program : contents->programs) {
        // The count must match exactly, because values are applied by index and carry no names.
        if (program.values.size() != nbr_params) {
            refuse(path, "holds " + std::to_string(program.values.size()) +
                             " parameter values, this plug-in has " + std::to_string(nbr_params));
        }
    }
    return *contents;
}

// A program of values as a host applies one: each parameter by its index, then the name.
void apply_values(HostedEffect& effect, const state_file::ProgramValues& program) {
    for (std::size_t i = 0; i < program.values.size(); ++i) {
        effect.set_parameter(static_cast<std::int32_t>(i), program.values[i]);
    }
    // Copied because the request takes a writable pointer and the contents are const.
    std::string name = program.name;
    effect.dispatch(EffOp::set_program_name, 0, 0, name.data());
}

void write_state(const std::string& path, const std::vector<std::uint8_t>& chunk,
                 const std::vector<std::uint8_t>& file) {
    // Tests the raw chunk, not the finished file, because the wrapper around an empty chunk would
    // still have bytes of its own.
    if (chunk.empty()) {
        throw RenderFailure(ExitCode::unwritable,
                            "the plug-in gave no state to write into \"" + path + "\"");
    }
    write_file_atomically(path, file);
}

} // namespace

void save_preset_file(HostedEffect& effect, const std::string& path) {
    // True asks for the current program and false for the whole bank; set_chunk uses the same flag
    // when loading.
    const std::vector<std::uint8_t> chunk = effect.get_chunk(true);
    write_state(path, chunk,
                state_file::write_program(get_owner(effect), effect.get_program_name(),
                                          effect.get_nbr_params(), chunk));
}

void save_bank_file(HostedEffect& effect, const std::string& path) {
    const std::vector<std::uint8_t> chunk = effect.get_chunk(false);
    write_state(path, chunk,
                state_file::write_bank(get_owner(effect), effect.use_record().num_programs, chunk));
}

void load_preset_file(HostedEffect& effect, const std::string& path) {
    const state_file::Contents contents = read_own_file(effect, path, false);
    if (contents.kind == state_file::Contents::Kind::program_values) {
        apply_values(effect, contents.programs.front());
    } else if (!effect.set_chunk(contents.chunk, true)) {
        refuse(path, "is not a program this plug-in takes");
    }
}

void load_bank_file(HostedEffect& effect, const std::string& path) {
    const state_file::Contents contents = read_own_file(effect, path, true);
    // Anything but a bank of values goes to the effect as one chunk, so no program needs to be
    // selected.
    if (contents.kind != state_file::Contents::Kind::bank_values) {
        if (!effect.set_chunk(contents.chunk, false)) {
            refuse(path, "is not a bank this plug-in takes");
        }
        return;
    }
    // Program by program, as many as both have; then the program that was current again.
    const auto current = static_cast<std::int32_t>(effect.dispatch(EffOp::get_program));
    // A file of 16 programs loaded into an effect with 8 applies the first 8; with fewer in the
    // file, the effect's remaining programs are left as they are.
    const auto count = std::min<std::size_t>(
        contents.programs.size(),
        static_cast<std::size_t>(std::max(effect.use_record().num_programs, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        // Selection must come first, since parameters and the name are set on the current program.
        effect.dispatch(EffOp::set_program, 0, static_cast<std::intptr_t>(i));
        apply_values(effect, contents.programs[i]);
    }
    effect.dispatch(EffOp::set_program, 0, current);
}

} // namespace render

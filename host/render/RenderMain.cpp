// felinade-render: a command-line VST 2 host that renders audio files through a module.
#include "host/render/AudioIo.h"
#include "host/render/ConfigHome.h"
#include "host/render/ControlMapInfo.h"
#include "host/render/ModuleInfo.h"
#include "host/render/PresetFiles.h"
#include "host/render/ProgressBar.h"
#include "host/render/RenderFailure.h"
#include "host/render/RenderOptions.h"
#include "host/render/Terminal.h"
#include "host/vst2host/DefaultModule.h"
#include "host/vst2host/HostedEffect.h"

#include "FelinadeVersion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using render::ExitCode;
using render::RenderFailure;
using render::RenderOptions;
using vst2host::HostedEffect;

constexpr int default_rate = 44100;
constexpr int silence_start_hour = 12; // the effect is silent every day 12:00 to 14:00
constexpr int silence_end_hour = 14;

// Set by SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGXFSZ (the file-size limit,
// whose write then fails too); the render stops at the next block and removes its files.
volatile std::sig_atomic_t interrupted = 0;

// Only sets the flag, since little else is permitted in a signal handler. render_audio polls it
// once per block and leaves by throwing, so cleanup runs in ordinary code.
extern "C" void on_interrupt(int) {
    interrupted = 1;
}

void catch_interrupts() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        // A signal ignored on entry (a background job's SIGINT) stays ignored.
        if (std::signal(signal, on_interrupt) == SIG_IGN) {
            // std::signal tells the old disposition only by replacing it, so an ignored signal is
            // caught for a moment and then put back.
            std::signal(signal, SIG_IGN);
        }
    }
}

// Writes to standard error, so notes do not mix with the benchmark figures that report prints on
// standard output. Failures are printed by main instead and so still appear with --quiet.
void note(const RenderOptions& options, const std::string& text) {
    if (!options.quiet) {
        std::fprintf(stderr, "felinade-render: %s\n", text.c_str());
    }
}

// The library outlives the plug-in: members are destroyed in reverse order, so the plug-in
// is closed before its module is let go.
struct LoadedModule {
    std::unique_ptr<vst2host::ModuleLibrary> library;
    // Holds the private preference folder of --config while the module lives.
    std::unique_ptr<render::ConfigHome> config_home;
    std::unique_ptr<HostedEffect> effect;
};

// Works in a fixed order: library, optional configuration folder, instance, then open, sample rate
// and block size. The effect is not resumed here; render_audio does that after run has applied the
// settings.
LoadedModule load_module(const RenderOptions& options, int sample_rate) {
    LoadedModule loaded;
    loaded.library = std::make_unique<vst2host::ModuleLibrary>(options.module_path);
    if (!loaded.library->is_open()) {
        throw RenderFailure(ExitCode::module_unloadable, "cannot load the module \"" +
                                                             options.module_path +
                                                             "\": " + loaded.library->get_error());
    }
    vst2host::HostConfig config;
    config.gives_time = !options.no_time;
    config.tempo = options.tempo;
    config.record_calls = false;
    if (!options.config.empty()) {
        // The module's names lead to its keys: a first instance tells them.
        auto probe = HostedEffect::create(*loaded.library, config);
        // A failed probe is passed over, because the create below makes its own attempt and
        // reports the error. A probe that worked is destroyed at the end of this block, and the
        // folder is in place before the lasting instance is created.
        if (probe.effect) {
            loaded.config_home = std::make_unique<render::ConfigHome>(
                options.config, probe.effect->get_vendor(), probe.effect->get_effect_name());
        }
    }
    auto created = HostedEffect::create(*loaded.library, config);
    if (!created.effect) {
        throw RenderFailure(ExitCode::not_vst2,
                            "\"" + options.module_path +
                                "\" is not a VST 2 module: " + vst2host::describe(created.error));
    }
    loaded.effect = std::move(created.effect);
    HostedEffect& effect = *loaded.effect;
    effect.open();
    effect.set_sample_rate(sample_rate);
    effect.set_block_size(options.block_size);
    return loaded;
}

// ---------------------------------------------------------------- state

void apply_settings(HostedEffect& effect, const RenderOptions& options) {
    // The order matters: the bank is loaded first, the preset then goes into the current program,
    // and single settings come last so that they override both. Settings run in command-line
    // order, so the later of two for the same parameter wins.
    if (!options.load_bank.empty()) {
        render::load_bank_file(effect, options.load_bank);
    }
    if (!options.load_preset.empty()) {
        render::load_preset_file(effect, options.load_preset);
    }
    for (const auto& setting : options.settings) {
        const std::int32_t index = effect.find_param(setting.name);
        if (index < 0) {
            // Lists the names the plug-in offers, quoted and separated by commas, so that a
            // misspelt one can be corrected from the message.
            std::string names;
            for (std::int32_t i = 0; i < effect.get_nbr_params(); ++i) {
                names += (i > 0 ? ", \"" : "\"") + effect.get_param_name(i) + "\"";
            }
            throw RenderFailure(ExitCode::unknown_param, "no parameter is named \"" + setting.name +
                                                             "\"; there are " + names);
        }
        if (setting.normalized) {
            // parse_setting has already checked that this text is a number in 0..1, so the parse
            // cannot fail here and its label is left empty.
            effect.set_parameter(index, static_cast<float>(render::parse_number(setting.text, "")));
        } else if (!effect.string_to_parameter(index, setting.text)) {
            throw RenderFailure(ExitCode::bad_value,
                                setting.name + " does not accept \"" + setting.text + "\"");
        }
        // Reads the value back from the plug-in, so the note shows what it made of the text and
        // not the text itself.
        note(options, setting.name + " = " + effect.get_param_display(index) + " " +
                          effect.get_param_label(index));
    }
}

void save_state(HostedEffect& effect, const RenderOptions& options) {
    if (!options.save_preset.empty()) {
        render::save_preset_file(effect, options.save_preset);
    }
    if (!options.save_bank.empty()) {
        render::save_bank_file(effect, options.save_bank);
    }
}

// ---------------------------------------------------------------- rendering

struct TimedEvent {
    std::int64_t frame;
    // Points into the options' midi list, so the options must outlive the schedule and that list
    // must not change meanwhile.
    const render::TimedMidi* midi;
};

// Brings both ways of giving a time to one frame number. An explicit frame wins; seconds are
// rounded to the nearest frame, so 1.5 s at 44100 Hz is frame 66150 and 0.0001 s (4.41 frames) is
// frame 4.
std::vector<TimedEvent> schedule_midi(const RenderOptions& options, int sample_rate) {
    std::vector<TimedEvent> events;
    for (const auto& midi : options.midi) {
        const std::int64_t frame =
            midi.frame ? *midi.frame : std::llround(midi.seconds * sample_rate);
        events.push_back({frame, &midi});
    }
    // render_audio walks the events once, front to back, and so needs them sorted. The sort is
    // stable so that events on the same frame keep their command-line order; otherwise the last of
    // two changes to one controller might not win.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return events;
}

// The delta counts frames from the start of the block, not of the render. Channel, number and
// value come from parse_midi already in range, with the channel counted from 0.
void add_event(vst2host::MidiEventList& list, std::int32_t delta, const render::TimedMidi& m) {
    using Kind = render::TimedMidi::Kind;
    switch (m.kind) {
    case Kind::bytes:
        // The result is not looked at, because parse_midi has tried these same bytes on a list of
        // its own and refused those that did not fit.
        list.add_bytes(delta, m.bytes);
        break;
    case Kind::cc:
        list.add_cc(delta, m.channel, m.number, m.value);
        break;
    case Kind::rpn:
        list.add_rpn(delta, m.channel, m.number, m.value);
        break;
    case Kind::nrpn:
        list.add_nrpn(delta, m.channel, m.number, m.value);
        break;
    }
}

struct RenderStats {
    std::int64_t frames = 0;
    double cpu_seconds = 0.0;
    double wall_seconds = 0.0;
    float peak = 0.0f;
    std::size_t late_events = 0;
};

// Pulls blocks from the source until it runs dry, sending each block's MIDI before processing it.
// The sink may be null, as in a benchmark without an output file; the audio is then rendered and
// measured but not written.
RenderStats render_audio(HostedEffect& effect, render::AudioSource& source, render::AudioSink* sink,
                         const RenderOptions& options) {
    const int block = options.block_size;
    render::StereoBlock in(block), out(block);
    // These pointers are taken once for the whole loop, so the two blocks must keep their storage
    // until the render ends.
    float* inputs[] = {in.left.data(), in.right.data()};
    float* outputs[] = {out.left.data(), out.right.data()};
    const std::vector<TimedEvent> events =
        schedule_midi(options, static_cast<int>(effect.get_sample_rate()));
    std::size_t next_event = 0;
    vst2host::MidiEventList list;
    render::ProgressBar progress(render::is_stderr_terminal() && !options.quiet,
                                 source.get_total_frames(), effect.get_sample_rate());
    RenderStats stats;
    effect.resume();
    for (;;) {
        // Tested between blocks, so a signal takes effect once the current block is finished. The
        // bar is cleared first to give the error message a line of its own, and the throw skips
        // the commit in run.
        if (interrupted != 0) {
            progress.finish();
            throw RenderFailure(ExitCode::interrupted, "interrupted; nothing was written");
        }
        // Taken before the read, which moves the position on: this is the number of the block's
        // first frame, from which the event deltas are counted.
        const std::int64_t start = source.get_position();
        const int n = source.read(in, block);
        if (n == 0) {
            break;
        }
        list.clear();
        // Takes the events before start + n; one exactly on that frame belongs to the next block.
        // With blocks of 512, an event at frame 600 is left alone in the first block (600 is not
        // below 512) and sent in the second with delta 600 - 512 = 88.
        for (; next_event < events.size() && events[next_event].frame < start + n; ++next_event) {
            add_event(list, static_cast<std::int32_t>(events[next_event].frame - start),
                      *events[next_event].midi);
        }
        // The clocks enclose only the MIDI and process calls, so file reading, the peak search and
        // writing do not count towards the realtime factor.
        const std::clock_t cpu_before = std::clock();
        const auto wall_before = std::chrono::steady_clock::now();
        if (!list.empty()) {
            effect.send_midi(list);
        }
        effect.process(inputs, outputs, n);
        // std::clock counts the processor time of the whole process, so with several busy threads
        // it can exceed the wall time.
        stats.cpu_seconds += static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC;
        stats.wall_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            stats.peak = std::max({stats.peak, std::fabs(out.left[k]), std::fabs(out.right[k])});
        }
        if (sink != nullptr) {
            sink->write(out, n);
        }
        stats.frames += n;
        progress.update(stats.frames);
    }
    progress.finish();
    effect.suspend();
    // The loop steps past each event it sends, so the rest lie at or after the end. In a render of
    // 48000 frames an event at 47999 is sent and one at 48000 is late.
    stats.late_events = events.size() - next_event;
    return stats;
}

// The end hour is excluded: 13:59 is inside the window and 14:00 is not. A failed conversion to
// local time counts as outside.
bool local_hour_in_silence_window() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    return local != nullptr && local->tm_hour >= silence_start_hour &&
           local->tm_hour < silence_end_hour;
}

void report(const RenderStats& stats, const RenderOptions& options, double sample_rate,
            bool window_at_start) {
    if (stats.late_events > 0) {
        note(options, std::to_string(stats.late_events) +
                          " MIDI event(s) lie after the end of the render and were not sent");
    }
    if (options.bench) {
        const double audio = static_cast<double>(stats.frames) / sample_rate;
        std::printf("rendered %.2f s of audio in blocks of %d at %.0f Hz\n", audio,
                    options.block_size, sample_rate);
        // The factor is audio length divided by time spent: 60 s of audio in 0.5 s is 120.0x. A
        // measured time of zero prints 0.0 instead of dividing by it.
        std::printf("realtime factor: %.1fx (CPU time %.3f s), %.1fx (wall time %.3f s)\n",
                    stats.cpu_seconds > 0.0 ? audio / stats.cpu_seconds : 0.0, stats.cpu_seconds,
                    stats.wall_seconds > 0.0 ? audio / stats.wall_seconds : 0.0,
                    stats.wall_seconds);
    }
    // The comparison with zero is exact, so even very faint output counts as sound. A render of no
    // frames is not called silent.
    if (stats.frames > 0 && stats.peak == 0.0f) {
        // Both ends of the render are tested, since one begun at 13:59 may finish after 14:00, and
        // one begun before noon may run into the window.
        if (window_at_start || local_hour_in_silence_window()) {
            // Always said, even with --quiet: a silent file is otherwise a puzzle.
            std::fprintf(stderr,
                         "felinade-render: the output is silent: the effect is silent every "
                         "day from 12:00 to 14:00 local time. Render outside those hours, or "
                         "set TZ to another zone for this command.\n");
        } else {
            note(options, "the output is silent");
        }
    }
}

// Every step reports failure by throwing, so no later step runs after a failed one. Options and
// input are checked before the module is loaded, and the output is opened only after the settings
// are accepted.
int run(const std::vector<std::string>& args) {
    const RenderOptions options = render::parse_options(args, vst2host::get_default_module_path());
    if (options.help) {
        std::fputs(render::usage_text(vst2host::get_default_module_rule()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(felinade::get_version_line("felinade-render").c_str(), stdout);
        return 0;
    }
    // Nothing is read when only --info or a chunk made from settings is asked for; generated
    // input is rendered even without an output file, so that its MIDI reaches a saved chunk.
    const bool renders = !options.output_path.empty() || options.bench ||
                         options.input_kind != render::InputKind::file;
    std::unique_ptr<render::AudioSource> source;
    if (renders) {
        source = std::make_unique<render::AudioSource>(options,
                                                       options.sample_rate.value_or(default_rate));
    }
    const int file_rate = source ? source->get_file_rate() : 0;
    // --rate comes first, then the input's own rate, then 44100. The source is opened before the
    // module because load_module needs this result.
    const int rate = options.sample_rate.value_or(file_rate > 0 ? file_rate : default_rate);
    // parse_options has already held --rate to these limits, so this test is for a rate that came
    // from the input.
    if (rate < render::min_sample_rate || rate > render::max_sample_rate) {
        throw RenderFailure(ExitCode::bad_value,
                            "the input's sample rate " + std::to_string(rate) +
                                " Hz lies outside the accepted " +
                                std::to_string(render::min_sample_rate) + " to " +
                                std::to_string(render::max_sample_rate) + " Hz; choose --rate");
    }
    // The frames stay the same and only their rate is read differently: 48000 frames recorded at
    // 48000 Hz last 1 s, but about 1.09 s when rendered at 44100 Hz.
    if (file_rate > 0 && file_rate != rate) {
        note(options, "the input is at " + std::to_string(file_rate) + " Hz and is rendered at " +
                          std::to_string(rate) + " Hz without resampling");
    }
    if (source && source->get_file_channels() > render::stereo_channels) {
        note(options, "the input has " + std::to_string(source->get_file_channels()) +
                          " channels; its first two are rendered");
    }
    LoadedModule loaded = load_module(options, rate);
    HostedEffect& effect = *loaded.effect;
    apply_settings(effect, options);
    if (options.info) {
        // After the settings, so that --info shows what a preset or --set would give.
        render::print_module_info(effect, options.module_path);
        if (!options.config.empty()) {
            render::print_control_map(effect, options.config);
        }
        return 0;
    }
    std::unique_ptr<render::AudioSink> sink;
    if (!options.output_path.empty()) {
        sink = std::make_unique<render::AudioSink>(options.output_path, rate, options.format);
    }
    const bool window_at_start = local_hour_in_silence_window();
    if (renders) {
        // Must be set before render_audio starts reading. Half a second at 44100 Hz gives 22050
        // frames.
        source->set_tail_frames(std::llround(options.tail_seconds * rate));
        const RenderStats stats = render_audio(effect, *source, sink.get(), options);
        report(stats, options, rate, window_at_start);
    }
    // Saved after the render, so that changes made by its MIDI are included, and before the
    // commit, so that a failed save leaves the audio output uncommitted.
    save_state(effect, options);
    if (sink) {
        sink->commit();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    catch_interrupts();
    // RenderFailure derives from std::exception, so its handler has to come first; otherwise its
    // own exit code would be lost to the general failure code.
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const RenderFailure& failure) {
        std::fprintf(stderr, "felinade-render: %s\n", failure.what());
        if (failure.get_code() == ExitCode::usage) {
            std::fprintf(stderr, "Try felinade-render --help.\n");
        }
        return static_cast<int>(failure.get_code());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "felinade-render: %s\n", error.what());
        return static_cast<int>(ExitCode::failure);
    }
}

/*
 * Drives two instances of a plug-in through the same random requests and compares their output bit
 * by bit. Each turn of run() makes one storm_step() of requests, then draws a block size, fills
 * the input and processes it on both instances. All draws come from the one seeded generator, so
 * adding, dropping or reordering a draw changes what a given seed does from there on.
 * _twin_in_step starts true and, once cleared, stays false: both instances keep running, but
 * comparisons and chunk round trips stop. Findings gather in _report.
 */
#include "host/stress/Storm.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace stress {

namespace {

using plugkit::vst2::EffOp;

// Also the size of the stereo buffers, so no block may be longer.
constexpr int max_block = 8192;
constexpr int quiet_blocks_after_round_trip = 3;
constexpr int quiet_block_size = 512;
constexpr double min_rate = 8000.0;
constexpr double max_rate = 384000.0;
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_value = std::numeric_limits<float>::infinity();

// Both twins come from here, so they start alike: 120 BPM, 44100 Hz, resumed. The block size is
// announced once, as the maximum; the blocks that follow may be shorter.
std::unique_ptr<vst2host::HostedEffect> make_instance(const vst2host::ModuleLibrary& library) {
    vst2host::HostConfig config;
    config.record_calls = false; // a storm makes millions of calls
    config.tempo = 120.0;
    auto created = vst2host::HostedEffect::create(library, config);
    if (!created.effect) {
        throw std::runtime_error(std::string("the module gives no plug-in: ") +
                                 vst2host::describe(created.error));
    }
    created.effect->open();
    created.effect->set_sample_rate(44100.0);
    created.effect->set_block_size(max_block);
    created.effect->resume();
    return std::move(created.effect);
}

std::vector<float> all_params(vst2host::HostedEffect& effect) {
    std::vector<float> values;
    // A negative count would turn into a huge size in the cast, hence the floor of 0.
    values.reserve(static_cast<std::size_t>(std::max(effect.get_nbr_params(), 0)));
    for (int i = 0; i < effect.get_nbr_params(); ++i) {
        values.push_back(effect.get_parameter(i));
    }
    return values;
}

// Compares bits, not values: identical NaNs count as equal, while 0.0 and -0.0 differ. With 0
// frames the answer is true.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b, int frames) {
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(frames) * sizeof(float)) == 0;
}

} // namespace

Storm::Storm(const vst2host::ModuleLibrary& library, std::uint64_t seed)
    : _effect(make_instance(library)), _twin(make_instance(library)), _rng(seed), _input(max_block),
      _out(max_block), _twin_out(max_block) {
    _report.seed = seed;
}

// Both ends are included: pick(0, 19) has 20 outcomes.
int Storm::pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(_rng);
}

bool Storm::chance(double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(_rng) < p;
}

// One draw in 20 each gives NaN, an infinity, a value at or below 0 and one at or above 1; the
// other 16 stay within 0..1.
float Storm::hostile_value() {
    switch (pick(0, 19)) {
    case 0:
        return nan_value;
    case 1:
        return pick(0, 1) == 0 ? inf_value : -inf_value;
    case 2:
        return -std::uniform_real_distribution<float>(0.0f, 10.0f)(_rng);
    case 3:
        return 1.0f + std::uniform_real_distribution<float>(0.0f, 10.0f)(_rng);
    default:
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(_rng);
    }
}

StormReport Storm::run(std::int64_t blocks) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t b = 0; b < blocks; ++b) {
        storm_step();
        const int frames = draw_block_size();
        fill_input(frames);
        // The flag is read anew for each block, because a round trip in storm_step() may just have
        // cleared it.
        process_both(frames, _twin_in_step);
        ++_report.blocks;
        _report.frames += frames;
    }
    // Falls within the measured time, and leaves no editor open when run() returns.
    close_editor();
    _report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return _report;
}

// Each request has its own chance, so one step may make several or just the automation. Each
// choice is drawn once and then applied to both instances; a draw inside the loops over them would
// set the twins apart.
void Storm::storm_step() {
    if (chance(0.03)) {
        change_rate();
    }
    if (chance(0.03)) {
        for (Effect* e : {_effect.get(), _twin.get()}) {
            e->suspend();
        }
        // One time in five both stay suspended, and the blocks that follow are processed in that
        // state until a later suspend and resume pair.
        if (chance(0.8)) {
            for (Effect* e : {_effect.get(), _twin.get()}) {
                e->resume();
            }
        }
    }
    if (chance(0.05)) {
        change_tempo();
    }
    if (chance(0.04)) {
        const int program = pick(-2, 2);
        for (Effect* e : {_effect.get(), _twin.get()}) {
            e->dispatch(EffOp::set_program, 0, program);
        }
    }
    if (chance(0.1)) {
        send_midi();
    }
    if (chance(0.04)) {
        send_bad_chunks();
    }
    // The chance is drawn before the flag is tested, so the number of draws here does not depend
    // on the twins being in step.
    if (chance(0.03) && _twin_in_step) {
        round_trip();
    }
    // Without a window no chance is drawn, so the same seed gives a different storm with an editor
    // window than without one.
    if (_window != nullptr && chance(0.02)) {
        exercise_editor();
    }
    automate();
}

// The first call opens the editor; later calls idle it three times, then close it half the time. A
// failed open leaves _editor_open false, so the next call tries again. The twin gets no editor.
void Storm::exercise_editor() {
    if (!_editor_open) {
        _editor_open = _effect->dispatch(EffOp::edit_open, 0, _window->get_display(),
                                         _window->get_window()) != 0;
        if (!_editor_open) {
            _report.add_fault("the editor did not open in the host's window");
        }
        ++_report.editor_opens;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        _effect->dispatch(EffOp::edit_idle);
        _window->drain_events();
    }
    if (chance(0.5)) {
        close_editor();
    }
}

void Storm::close_editor() {
    if (_editor_open) {
        _effect->dispatch(EffOp::edit_close);
        _editor_open = false;
        _window->drain_events();
    }
}

void Storm::change_rate() {
    static constexpr double usual[] = {8000.0,  11025.0, 22050.0,  44100.0,
                                       48000.0, 96000.0, 192000.0, 384000.0};
    const double rate = chance(0.5)
                            ? usual[pick(0, 7)]
                            : std::uniform_real_distribution<double>(min_rate, max_rate)(_rng);
    const bool polite = chance(0.5); // a careless host changes the rate while running
    for (Effect* e : {_effect.get(), _twin.get()}) {
        // An instance that was already suspended stays so: a rate change does not resume it.
        const bool was_resumed = e->is_resumed();
        if (polite && was_resumed) {
            e->suspend();
        }
        e->set_sample_rate(rate);
        if (polite && was_resumed) {
            e->resume();
        }
    }
}

// Of six equal cases, one each gives no tempo, NaN, infinity and an odd value; the remaining two
// give 20 to 400.
void Storm::change_tempo() {
    static constexpr double odd[] = {0.0, -120.0, 1e9, 1e-9};
    std::optional<double> tempo;
    switch (pick(0, 5)) {
    case 0:
        tempo = std::nullopt;
        break;
    case 1:
        tempo = std::numeric_limits<double>::quiet_NaN();
        break;
    case 2:
        tempo = std::numeric_limits<double>::infinity();
        break;
    case 3:
        tempo = odd[pick(0, 3)];
        break;
    default:
        tempo = std::uniform_real_distribution<double>(20.0, 400.0)(_rng);
        break;
    }
    for (Effect* e : {_effect.get(), _twin.get()}) {
        e->use_config().tempo = tempo;
    }
}

void Storm::send_midi() {
    vst2host::MidiEventList list;
    const int count = pick(1, 8);
    for (int i = 0; i < count; ++i) {
        // Drawn before the block size is known, so an event may lie past the end of its block:
        // delta 64 ahead of a block of 10 frames, for instance.
        const int delta = pick(0, 64);
        const int channel = pick(0, 15);
        switch (pick(0, 3)) {
        case 0:
            list.add_cc(delta, channel, pick(0, 127), pick(0, 127));
            break;
        case 1:
            list.add_rpn(delta, channel, pick(0, 20), pick(0, 16383));
            break;
        case 2:
            list.add_nrpn(delta, channel, pick(0, 20), pick(0, 16383));
            break;
        default: {
            std::vector<std::uint8_t> garbage(static_cast<std::size_t>(pick(1, 6)));
            for (auto& byte : garbage) {
                byte = static_cast<std::uint8_t>(pick(0, 255));
            }
            list.add_bytes(delta, garbage);
            break;
        }
        }
    }
    // The list is built once and sent twice, so garbage bytes also match.
    for (Effect* e : {_effect.get(), _twin.get()}) {
        e->send_midi(list);
    }
}

void Storm::send_bad_chunks() {
    const bool preset = chance(0.5);
    std::vector<std::uint8_t> bytes;
    if (chance(0.5)) {
        bytes.resize(static_cast<std::size_t>(pick(0, 400)));
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(pick(0, 255));
        }
    } else {
        // The instance's own chunk, cut short: always refused.
        bytes = _effect->get_chunk(preset);
        // Also keeps the next draw valid: an empty chunk would ask for pick(0, -1).
        if (bytes.empty()) {
            _report.add_fault("the plug-in gave an empty chunk");
            return;
        }
        // At least one byte is lost: a chunk of 100 bytes keeps 0 to 99.
        bytes.resize(static_cast<std::size_t>(pick(0, static_cast<int>(bytes.size()) - 1)));
        const bool taken = _effect->set_chunk(bytes, preset);
        if (_twin->set_chunk(bytes, preset) != taken) {
            _report.add_fault("the twins answered a truncated chunk differently");
        }
        if (taken) {
            _report.add_fault("a truncated chunk was accepted");
        }
        return;
    }
    // Random bytes may be taken or refused; the twins merely have to agree.
    const bool taken = _effect->set_chunk(bytes, preset);
    if (_twin->set_chunk(bytes, preset) != taken) {
        _report.add_fault("the twins answered a random chunk differently");
    }
}

void Storm::automate() {
    const int count = _effect->get_nbr_params();
    for (int i = 0; i < count; ++i) {
        // Drawn once per parameter, outside the calls, so both instances get the same value.
        const float value = hostile_value();
        _effect->set_parameter(i, value);
        _twin->set_parameter(i, value);
    }
}

// Out of 20 draws, one gives an empty block, one the maximum, four 1025 and up, six 65 to 1024 and
// eight 1 to 64, so short blocks are the most frequent.
int Storm::draw_block_size() {
    switch (pick(0, 19)) {
    case 0:
        return 0;
    case 1:
        return max_block;
    case 2:
    case 3:
    case 4:
    case 5:
        return pick(1025, max_block);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return pick(65, 1024);
    default:
        return pick(1, 64);
    }
}

void Storm::fill_input(int frames) {
    // Drawn once per block: one block in 20 each has non-finite, huge or denormal samples, the
    // other 17 plain noise within half of full scale.
    const int kind = pick(0, 19);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        float left = noise(_rng);
        float right = noise(_rng);
        // Strikes about one frame in 32, so the non-finite samples are scattered among ordinary
        // noise.
        if (kind == 0 && pick(0, 31) == 0) {
            left = pick(0, 1) == 0 ? nan_value : inf_value;
            right = -inf_value;
        } else if (kind == 1) {
            left *= 1e30f;
            right *= -1e30f;
        } else if (kind == 2) {
            left *= 1e-39f; // denormal
            right *= 1e-42f;
        }
        _input.left[k] = left;
        _input.right[k] = right;
    }
}

void Storm::process_both(int frames, bool compare) {
    float* inputs[] = {_input.left.data(), _input.right.data()};
    // Each instance reads its own copy: a plug-in must not write its inputs, but a storm does
    // not rely on that.
    Stereo twin_input(static_cast<std::size_t>(frames));
    std::copy_n(_input.left.begin(), frames, twin_input.left.begin());
    std::copy_n(_input.right.begin(), frames, twin_input.right.begin());
    float* twin_inputs[] = {twin_input.left.data(), twin_input.right.data()};
    float* outputs[] = {_out.left.data(), _out.right.data()};
    float* twin_outputs[] = {_twin_out.left.data(), _twin_out.right.data()};
    _effect->process(inputs, outputs, frames);
    _twin->process(twin_inputs, twin_outputs, frames);
    // Checks the first instance's output; the twin's serves for comparison.
    check_output(_out, frames);
    // A difference here counts as divergence, not as a fault, and ends later comparisons.
    if (compare && (!same_bits(_out.left, _twin_out.left, frames) ||
                    !same_bits(_out.right, _twin_out.right, frames))) {
        _twin_in_step = false;
        ++_report.twin_diverged;
    }
}

void Storm::check_output(const Stereo& out, int frames) {
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::size_t>(i);
        for (const float v : {out.left[k], out.right[k]}) {
            // Counted per sample, so a frame can add two. Non-finite values are kept out of the
            // peak, which an infinity would otherwise fix for good.
            if (!std::isfinite(v)) {
                ++_report.non_finite;
            } else {
                _report.peak = std::max(_report.peak, std::fabs(v));
            }
        }
    }
}

// The order matters: the first instance reloads its chunk, the blocks are compared with the
// untouched twin, and then the twin reloads too. If the first instance refuses its chunk, the twin
// is left alone as well.
void Storm::round_trip() {
    const bool preset = chance(0.5);
    if (!check_round_trip(*_effect, preset)) {
        return;
    }
    ++_report.round_trips;
    // Quiet blocks (no request between them) on both: the state came back exactly when the
    // first instance sounds like its twin, which made no round trip.
    for (int i = 0; i < quiet_blocks_after_round_trip; ++i) {
        fill_input(quiet_block_size);
        // Passes false because the comparison is made below, where a difference is a fault and not
        // a mere divergence. These blocks are not added to the report's block and frame counts.
        process_both(quiet_block_size, false);
        if (!same_bits(_out.left, _twin_out.left, quiet_block_size) ||
            !same_bits(_out.right, _twin_out.right, quiet_block_size)) {
            _report.add_fault("the blocks after a chunk round trip differ from the twin's");
            _twin_in_step = false;
            return;
        }
    }
    // Loading a chunk is a program change: it takes every parameter and leaves no claim
    // behind. The twin makes the same round trip, so that later changes are taken alike.
    check_round_trip(*_twin, preset);
}

bool Storm::check_round_trip(Effect& effect, bool preset) {
    const std::vector<float> before = all_params(effect);
    const std::vector<std::uint8_t> chunk = effect.get_chunk(preset);
    if (!effect.set_chunk(chunk, preset)) {
        _report.add_fault("the plug-in refused its own chunk");
        return false;
    }
    const std::vector<float> after = all_params(effect);
    // The sizes are compared first, so that memcmp cannot read past the shorter list.
    if (before.size() != after.size() ||
        std::memcmp(before.data(), after.data(), before.size() * sizeof(float)) != 0) {
        _report.add_fault("a chunk round trip changed the parameters");
    }
    if (effect.get_chunk(preset) != chunk) {
        _report.add_fault("a chunk round trip changed the chunk");
    }
    // Changed parameters or chunk bytes are recorded as faults but still give true, so
    // round_trip() goes on to compare the sound.
    return true;
}

} // namespace stress

#include "tests/felinade/beret/PlainBeret.h"

#include <algorithm>

namespace felinade::reference {

void PlainBeret::render_chunk(float* out, const float* in, int n) {
    constexpr int os = BeretFilterCore::oversampling;
    // The delay reads never reach the frames of this chunk, so the whole chunk can be read first.
    for (int i = 0; i < n; ++i) {
        _base[i] = in[i] + _delay.read(i);
    }
    _up1.process_block(_twice, _base, n);
    _up2.process_block(_oversampled, _twice, 2 * n);
    _core.process_block(_oversampled, os * n);
    _down1.process_block(_twice, _oversampled, 2 * n);
    _down2.process_block(_base, _twice, n);
    // The DC remover runs inside the limiter's smoothing loop, so that the two recursions
    // overlap; a local copy keeps its state in registers.
    dsp::DcKiller1 dc_killer = _dc_killer;
    _limiter.process_block(_base, n, [&dc_killer](float y) { return dc_killer.process_sample(y); });
    _dc_killer = dc_killer;
    for (int i = 0; i < n; ++i) {
        _delay.write(_base[i]);
        out[i] = _base[i];
    }
}

void PlainBeret::process(int offset, int n) {
    if (n <= 0) {
        return;
    }
    const float* source = prepare_input(offset, n);
    float* out = use_output(offset);
    // A chunk must not read what it writes itself: shorter than the delay's closest tap.
    const int max_chunk = std::clamp(_delay.get_min_lag(), 1, chunk_frames);
    for (int done = 0; done < n;) {
        const int len = std::min(max_chunk, n - done);
        render_chunk(out + done, source + done, len);
        done += len;
    }
}

} // namespace felinade::reference

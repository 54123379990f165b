#pragma once

#include <algorithm>
#include <cstdint>

namespace plugkit {

// Cuts a host block of `frames` frames at the frames its events fall on, so that each event
// takes effect at its own frame: the events at or before a frame apply before it, then the
// frames up to the next event's run. Events come in time order; one whose time lies before the
// frame reached (out of order) applies at once, one at or past the end applies after the last
// frame, and a block of no frames only applies its events. A block without events runs whole,
// as a host's block does in the formats without timed events.
//
// time_of(i): the frame of event i; apply(i): the event; run(first, count): frames first to
// first + count - 1, count >= 1. Never allocates; apply runs once per event and run at most
// once more than there are events.
template <class TimeOf, class Apply, class Run>
void walk_block_events(std::uint32_t frames, std::uint32_t nbr_events, TimeOf&& time_of,
                       Apply&& apply, Run&& run) {
    std::uint32_t next = 0;
    std::uint32_t frame = 0;
    while (frame < frames) {
        std::uint32_t end = frames;
        for (; next < nbr_events; ++next) {
            const std::uint32_t time = time_of(next);
            if (time > frame) {
                end = std::min(end, time);
                break;
            }
            apply(next);
        }
        run(frame, end - frame);
        frame = end;
    }
    for (; next < nbr_events; ++next) {
        apply(next);
    }
}

} // namespace plugkit

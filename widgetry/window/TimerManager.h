#pragma once

#include "widgetry/messages/MessageHandlerInterface.h"

#include <cstdint>
#include <map>
#include <vector>

namespace widgetry {

// Multiplexes the controls' timers onto one system timer. tick sends each due timer a Notify
// with the toolkit time; a new timer fires at the next tick, then every period. Removing marks
// a timer cancelled (it fires no more) and erases it at the end of the next tick, so removing
// from inside a Notify is safe. Window thread only; tick never allocates.
class TimerManager {
public:
    // Ticks closer together than this (seconds) are skipped.
    static constexpr double min_tick_interval = 0.002;

    // 0, or -1 when id already exists. handler is not owned.
    int add(std::int32_t id, MessageHandlerInterface& handler, float period);
    // 0, or -1 when id is not in the table.
    int remove(std::int32_t id);
    void tick();
    // Forgets every timer.
    void clear();

    std::size_t get_nbr_timers() const { return _timers.size(); }

private:
    struct TimerData {
        MessageHandlerInterface* handler;
        float period;
        double last_fire = 0.0;
        bool cancelled = false;
    };

    std::map<std::int32_t, TimerData> _timers;
    std::vector<std::int32_t> _to_erase;
    double _last_tick = 0.0;
};

} // namespace widgetry

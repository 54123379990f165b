#include "widgetry/window/TimerManager.h"

#include "sys/Clock.h"
#include "widgetry/messages/Notify.h"

namespace widgetry {

namespace {

// Room for the ids removed between two ticks, so that remove rarely allocates.
constexpr std::size_t erase_reserve = 16;

} // namespace

int TimerManager::add(std::int32_t id, MessageHandlerInterface& handler, float period) {
    if (_timers.contains(id)) {
        return -1;
    }
    _timers.emplace(id, TimerData{&handler, period});
    return 0;
}

int TimerManager::remove(std::int32_t id) {
    const auto it = _timers.find(id);
    if (it == _timers.end()) {
        return -1;
    }
    it->second.cancelled = true;
    if (_to_erase.capacity() == 0) {
        _to_erase.reserve(erase_reserve);
    }
    _to_erase.push_back(id);
    return 0;
}

void TimerManager::tick() {
    const double now = sys::get_time_s();
    // The millisecond counter wraps after about 49.7 days: time that went backwards starts
    // the schedule afresh instead of freezing every timer until the counter catches up.
    const bool wrapped = now < _last_tick;
    if (!wrapped && now - _last_tick <= min_tick_interval) {
        return;
    }
    _last_tick = now;
    if (_timers.empty()) {
        return;
    }
    // Timers added by a handler during this tick wait for the next one.
    const std::int32_t last_id = _timers.rbegin()->first;
    for (auto it = _timers.begin(); it != _timers.end() && it->first <= last_id;) {
        const std::int32_t id = it->first;
        TimerData& timer = it->second;
        const bool due = now - timer.last_fire >= timer.period || now < timer.last_fire;
        if (due && !timer.cancelled) {
            timer.last_fire = sys::get_time_s();
            Notify notify(id, timer.last_fire);
            timer.handler->process_message(notify);
        }
        // Found again by id: the handler may have emptied the table (a window closed from a
        // Notify).
        it = _timers.upper_bound(id);
    }
    for (const std::int32_t id : _to_erase) {
        _timers.erase(id);
    }
    _to_erase.clear();
}

void TimerManager::clear() {
    _timers.clear();
    _to_erase.clear();
}

} // namespace widgetry

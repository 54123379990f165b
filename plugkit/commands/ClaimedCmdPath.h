#pragma once

#include "plugkit/commands/ParamPriorityList.h"
#include "plugkit/commands/PluginCmdInterface.h"

#include <cstdint>

namespace plugkit {

// What the command paths of every front end share: each parameter's priority claim, aged on
// the millisecond clock (sys::get_time_s), and the walk that announces a loaded program.
// set_param_and_notify is set_param followed by notify_host when the change was taken. The
// front end supplies set_param, notify_host and load_program. Threads: as PluginCmdInterface.
class ClaimedCmdPath : public PluginCmdInterface {
public:
    bool can_take(int index, std::int32_t prio) override;
    bool take(int index, std::int32_t prio) override;
    void release(int index, std::int32_t prio) override;
    bool set_param_and_notify(int index, float value, std::int32_t prio) override;

protected:
    // One claim record per parameter. Allocates: construction only.
    void resize_claims(int nbr_param) { _claims.resize(nbr_param); }
    // Claims index for prio at now (seconds on the millisecond clock).
    bool take_at(int index, double now, std::int32_t prio) {
        return _claims.take(index, now, prio);
    }

    // For each of the first nbr_values parameters that prio takes at now, calls
    // announce(index); with release_after the claim is given back right after.
    template <typename Announce>
    void announce_taken(int nbr_values, double now, std::int32_t prio, bool release_after,
                        Announce&& announce) {
        for (int i = 0; i < nbr_values; ++i) {
            if (!_claims.take(i, now, prio)) {
                continue;
            }
            announce(i);
            if (release_after) {
                _claims.release(i, prio);
            }
        }
    }

private:
    ParamPriorityList _claims;
};

} // namespace plugkit

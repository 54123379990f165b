/*
 * Stores what a plug-in exchanges with its host in plain vectors, so that tests can supply input
 * and inspect output. State passes through a byte stream with one position shared by reading and
 * writing. Parameter changes are grouped into one queue per parameter, and edits are logged as
 * text with their times. Bad arguments are mostly answered with invalid_argument or a null
 * pointer, before anything is changed.
 */
#include "tests/vst3/Vst3HostObjects.h"

#include "plugkit/vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace vst3test {

TResult HostApplication::get_name(Char16* name) {
    copy_to_utf16("Felinade test host", name, string128_units);
    return result::ok;
}

TResult MemoryStream::read(void* buffer, std::int32_t num_bytes, std::int32_t* num_read) {
    if (buffer == nullptr || num_bytes < 0) {
        return result::invalid_argument;
    }
    // A short read is still ok: with 5 bytes left, a request for 8 gives 5. The inner min keeps
    // the unsigned subtraction from wrapping when the position lies past the end: 10 bytes at
    // position 12 give 10 - 10 = 0.
    const std::size_t n = std::min(static_cast<std::size_t>(num_bytes),
                                   _bytes.size() - std::min(_pos, _bytes.size()));
    if (n > 0) {
        std::memcpy(buffer, _bytes.data() + _pos, n);
    }
    _pos += n;
    if (num_read != nullptr) {
        *num_read = static_cast<std::int32_t>(n);
    }
    return result::ok;
}

TResult MemoryStream::write(void* buffer, std::int32_t num_bytes, std::int32_t* num_written) {
    if (buffer == nullptr || num_bytes < 0) {
        return result::invalid_argument;
    }
    const auto n = static_cast<std::size_t>(num_bytes);
    // Grows only when the write passes the end; bytes inside are overwritten. Writing 4 bytes at
    // position 12 of a 10-byte stream resizes it to 16 and leaves bytes 10 and 11 zero.
    if (_bytes.size() < _pos + n) {
        _bytes.resize(_pos + n);
    }
    std::memcpy(_bytes.data() + _pos, buffer, n);
    _pos += n;
    if (num_written != nullptr) {
        *num_written = num_bytes;
    }
    return result::ok;
}

// Any mode other than cur and end counts from the start. From the end of 10 bytes, -4 gives
// position 6. Positions past the end are allowed, and a refused seek leaves the position alone.
TResult MemoryStream::seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) {
    std::int64_t base = 0;
    if (mode == stream_seek::cur) {
        base = static_cast<std::int64_t>(_pos);
    } else if (mode == stream_seek::end) {
        base = static_cast<std::int64_t>(_bytes.size());
    }
    if (base + pos < 0) {
        return result::invalid_argument;
    }
    _pos = static_cast<std::size_t>(base + pos);
    if (result != nullptr) {
        *result = static_cast<std::int64_t>(_pos);
    }
    return result::ok;
}

TResult MemoryStream::tell(std::int64_t* pos) {
    if (pos == nullptr) {
        return result::invalid_argument;
    }
    *pos = static_cast<std::int64_t>(_pos);
    return result::ok;
}

TResult ParamQueue::get_point(std::int32_t index, std::int32_t* sample_offset, ParamValue* value) {
    if (index < 0 || index >= get_point_count() || sample_offset == nullptr || value == nullptr) {
        return result::invalid_argument;
    }
    *sample_offset = _points[static_cast<std::size_t>(index)].first;
    *value = _points[static_cast<std::size_t>(index)].second;
    return result::ok;
}

TResult ParamQueue::add_point(std::int32_t sample_offset, ParamValue value, std::int32_t* index) {
    // Points stay in the order they were added and are not sorted by offset, so callers must add
    // them in rising order.
    _points.emplace_back(sample_offset, value);
    if (index != nullptr) {
        *index = get_point_count() - 1;
    }
    return result::ok;
}

ParamValueQueueInterface* ParamChanges::get_parameter_data(std::int32_t index) {
    if (index < 0 || index >= get_parameter_count()) {
        return nullptr;
    }
    // The pointer is borrowed: the list owns the queue, and clear() destroys it.
    return _queues[static_cast<std::size_t>(index)].get();
}

ParamValueQueueInterface* ParamChanges::add_parameter_data(const ParamId* id, std::int32_t* index) {
    if (id == nullptr) {
        return nullptr;
    }
    // Looks for the parameter's queue first, so adding the same id twice gives the same queue and
    // index instead of a second queue.
    for (std::size_t i = 0; i < _queues.size(); ++i) {
        if (_queues[i]->get_parameter_id() == *id) {
            if (index != nullptr) {
                *index = static_cast<std::int32_t>(i);
            }
            return _queues[i].get();
        }
    }
    _queues.push_back(std::make_unique<ParamQueue>(*id));
    if (index != nullptr) {
        *index = get_parameter_count() - 1;
    }
    return _queues.back().get();
}

void ParamChanges::add(ParamId id, std::int32_t offset, ParamValue value) {
    add_parameter_data(&id, nullptr)->add_point(offset, value, nullptr);
}

TResult EventList::get_event(std::int32_t index, Event* event) {
    if (index < 0 || index >= get_event_count() || event == nullptr) {
        return result::invalid_argument;
    }
    *event = _events[static_cast<std::size_t>(index)];
    return result::ok;
}

TResult EventList::add_event(Event* event) {
    if (event == nullptr) {
        return result::invalid_argument;
    }
    _events.push_back(*event);
    return result::ok;
}

// Both vectors grow together here, so times[i] belongs to entries[i]; the drag test measures
// pauses by that pairing.
void ComponentHandlerLog::add(std::string entry) {
    entries.push_back(std::move(entry));
    times.push_back(std::chrono::steady_clock::now());
}

TResult ComponentHandlerLog::begin_edit(ParamId id) {
    add("begin " + std::to_string(id));
    return result::ok;
}

TResult ComponentHandlerLog::perform_edit(ParamId id, ParamValue normalized) {
    std::ostringstream text;
    // Default stream precision keeps six significant digits: 0.123456789 is logged as 0.123457.
    text << "perform " << id << ' ' << normalized;
    add(text.str());
    return result::ok;
}

TResult ComponentHandlerLog::end_edit(ParamId id) {
    add("end " + std::to_string(id));
    return result::ok;
}

TResult ComponentHandlerLog::restart_component(std::int32_t flags) {
    add("restart " + std::to_string(flags));
    return result::ok;
}

std::string tuid_text(const Tuid& id) {
    // The string is copied out before the temporary that holds the text is destroyed at the end of
    // the statement.
    return tuid_to_text(id.data()).data();
}

} // namespace vst3test

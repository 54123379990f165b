#pragma once

// The host's side of the VST 3 interface for the test host: the objects a host hands to a
// plug-in (application, streams, parameter changes, event lists, component handler). The
// tests own them: release never frees, and each object outlives the plug-in's use of it.

#include "plugkit/vst3/Vst3Interfaces.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst3test {

using namespace plugkit::vst3; // NOLINT(google-build-using-namespace): the test host's vocabulary

// The reference counting of an object the test owns.
template <class Interface>
class Owned : public Interface {
public:
    std::uint32_t add_ref() override { return ++_refs; }
    std::uint32_t release() override { return --_refs; }
    std::uint32_t get_refs() const { return _refs; }

protected:
    ~Owned() = default;
    TResult answer(const char* interface_id, void** obj, const Tuid& own_iid) {
        if (interface_id == nullptr || obj == nullptr) {
            return result::invalid_argument;
        }
        if (is_same_tuid(interface_id, UnknownInterface::iid) ||
            is_same_tuid(interface_id, own_iid)) {
            add_ref();
            *obj = this;
            return result::ok;
        }
        *obj = nullptr;
        return result::no_interface;
    }

private:
    std::uint32_t _refs = 1;
};

class HostApplication final : public Owned<HostApplicationInterface> {
public:
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, HostApplicationInterface::iid);
    }
    TResult get_name(Char16* name) override;
    TResult create_instance(char* /*cid*/, char* /*interface_id*/, void** obj) override {
        *obj = nullptr;
        return result::no_interface;
    }
};

// A growable memory stream, as hosts hand for state.
class MemoryStream final : public Owned<BStreamInterface> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}

    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, BStreamInterface::iid);
    }
    TResult read(void* buffer, std::int32_t num_bytes, std::int32_t* num_read) override;
    TResult write(void* buffer, std::int32_t num_bytes, std::int32_t* num_written) override;
    TResult seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) override;
    TResult tell(std::int64_t* pos) override;

    const std::vector<std::uint8_t>& get_bytes() const { return _bytes; }
    void rewind() { _pos = 0; }

private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _pos = 0;
};

class ParamQueue final : public Owned<ParamValueQueueInterface> {
public:
    explicit ParamQueue(ParamId id) : _id(id) {}
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, ParamValueQueueInterface::iid);
    }
    ParamId get_parameter_id() override { return _id; }
    std::int32_t get_point_count() override { return static_cast<std::int32_t>(_points.size()); }
    TResult get_point(std::int32_t index, std::int32_t* sample_offset, ParamValue* value) override;
    TResult add_point(std::int32_t sample_offset, ParamValue value, std::int32_t* index) override;

private:
    ParamId _id;
    std::vector<std::pair<std::int32_t, ParamValue>> _points;
};

// The parameter changes of one block. Queues keep their addresses while the list grows.
class ParamChanges final : public Owned<ParameterChangesInterface> {
public:
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, ParameterChangesInterface::iid);
    }
    std::int32_t get_parameter_count() override {
        return static_cast<std::int32_t>(_queues.size());
    }
    ParamValueQueueInterface* get_parameter_data(std::int32_t index) override;
    ParamValueQueueInterface* add_parameter_data(const ParamId* id, std::int32_t* index) override;

    // A point of parameter id at offset.
    void add(ParamId id, std::int32_t offset, ParamValue value);
    void clear() { _queues.clear(); }

private:
    std::vector<std::unique_ptr<ParamQueue>> _queues;
};

class EventList final : public Owned<EventListInterface> {
public:
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, EventListInterface::iid);
    }
    std::int32_t get_event_count() override { return static_cast<std::int32_t>(_events.size()); }
    TResult get_event(std::int32_t index, Event* event) override;
    TResult add_event(Event* event) override;

    const std::vector<Event>& get_events() const { return _events; }
    void clear() { _events.clear(); }

private:
    std::vector<Event> _events;
};

// Records the edits a plug-in reports, in order, as "begin 3", "perform 3 0.5", "end 3",
// "restart 32", with the time each came.
class ComponentHandlerLog final : public Owned<ComponentHandlerInterface> {
public:
    TResult query_interface(const char* interface_id, void** obj) override {
        return answer(interface_id, obj, ComponentHandlerInterface::iid);
    }
    TResult begin_edit(ParamId id) override;
    TResult perform_edit(ParamId id, ParamValue normalized) override;
    TResult end_edit(ParamId id) override;
    TResult restart_component(std::int32_t flags) override;

    std::vector<std::string> entries;
    std::vector<std::chrono::steady_clock::time_point> times; // one per entry

private:
    void add(std::string entry);
};

// The 32 hexadecimal digits of an identifier as this platform prints them.
std::string tuid_text(const Tuid& id);

} // namespace vst3test

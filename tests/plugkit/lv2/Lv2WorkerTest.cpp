// The worker both ways: the host's work:schedule, and a thread of the plug-in's own for a host
// that offers none. Requests reach the handler in order, whole; its responses come back to
// the audio side; what is not one whole atom never reaches the handler.
#include "plugkit/lv2/Lv2Worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t int_type = 7;

LV2_Atom_Int make_int(std::int32_t value) {
    return {{sizeof(std::int32_t), int_type}, value};
}

// Answers every request with its value times ten.
class TenTimes : public plugkit::Lv2Worker::Handler {
public:
    void work(const LV2_Atom& request) override {
        const auto value = reinterpret_cast<const LV2_Atom_Int&>(request).body;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(value);
        }
        const LV2_Atom_Int answer = make_int(value * 10);
        worker->respond(answer.atom);
    }
    plugkit::Lv2Worker* worker = nullptr;
    std::mutex mutex;
    std::vector<std::int32_t> seen;
};

std::vector<std::int32_t> take_responses(plugkit::Lv2Worker& worker) {
    std::vector<std::int32_t> values;
    while (const LV2_Atom* atom = worker.front_response()) {
        values.push_back(reinterpret_cast<const LV2_Atom_Int*>(atom)->body);
        worker.pop_response();
    }
    return values;
}

TEST(Lv2WorkerTest, WithoutAHostWorkerItsOwnThreadDoesTheWork) {
    TenTimes handler;
    plugkit::Lv2Worker worker(handler, nullptr);
    handler.worker = &worker;
    EXPECT_FALSE(worker.has_host_worker());
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_TRUE(worker.schedule(make_int(i).atom));
    }
    std::vector<std::int32_t> responses;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (responses.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (const std::int32_t value : take_responses(worker)) {
            responses.push_back(value);
        }
    }
    EXPECT_EQ(responses, (std::vector<std::int32_t>{10, 20, 30}));
    // A host that calls work anyway is refused: the own thread is the only worker.
    const LV2_Atom_Int request = make_int(4);
    EXPECT_EQ(worker.work([](LV2_Worker_Respond_Handle, std::uint32_t,
                             const void*) { return LV2_WORKER_SUCCESS; },
                          nullptr, sizeof(request), &request),
              LV2_WORKER_ERR_UNKNOWN);
}

// A host worker that runs each request at once when asked to.
struct FakeHost {
    static LV2_Worker_Status schedule_work(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                           const void* data) {
        auto& host = *static_cast<FakeHost*>(handle);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        host.requests.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                     const void* data) {
        auto& host = *static_cast<FakeHost*>(handle);
        return host.worker->work_response(size, data);
    }
    LV2_Worker_Schedule schedule{this, schedule_work};
    std::vector<std::vector<std::uint8_t>> requests;
    plugkit::Lv2Worker* worker = nullptr;
};

TEST(Lv2WorkerTest, WithAHostWorkerRequestsAndResponsesGoThroughTheHost) {
    FakeHost host;
    TenTimes handler;
    plugkit::Lv2Worker worker(handler, &host.schedule);
    handler.worker = &worker;
    host.worker = &worker;
    EXPECT_TRUE(worker.has_host_worker());
    EXPECT_TRUE(worker.schedule(make_int(5).atom));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_TRUE(handler.seen.empty()) << "nothing runs before the host's worker";

    std::vector<std::uint8_t>& request = host.requests.front();
    EXPECT_EQ(worker.work(FakeHost::respond, &host, static_cast<std::uint32_t>(request.size()),
                          request.data()),
              LV2_WORKER_SUCCESS);
    EXPECT_EQ(take_responses(worker), (std::vector<std::int32_t>{50}));

    // Data that is not one whole atom: refused, the handler never sees it.
    const struct {
        const char* name;
        std::uint32_t size;
    } cuts[] = {{"shorter than a header", 4}, {"body cut", sizeof(LV2_Atom) + 2}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        EXPECT_EQ(worker.work(FakeHost::respond, &host, cut.size, request.data()),
                  LV2_WORKER_ERR_UNKNOWN);
        EXPECT_EQ(worker.work_response(cut.size, request.data()), LV2_WORKER_ERR_UNKNOWN);
    }
    EXPECT_EQ(worker.work(FakeHost::respond, &host, 0, nullptr), LV2_WORKER_ERR_UNKNOWN);
    EXPECT_EQ(handler.seen, (std::vector<std::int32_t>{5}));
}

} // namespace

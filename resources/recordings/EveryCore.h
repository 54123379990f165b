#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace resources::recordings {

// Runs work on every core of the build machine at once (this thread included) and returns
// when all have finished. work takes its own items, e.g. from a shared atomic counter.
template <class Work>
void run_on_every_core(const Work& work) {
    std::vector<std::thread> workers(std::max(1U, std::thread::hardware_concurrency()) - 1);
    for (std::thread& t : workers) {
        t = std::thread(work);
    }
    work();
    for (std::thread& t : workers) {
        t.join();
    }
}

} // namespace resources::recordings

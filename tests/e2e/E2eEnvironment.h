#pragma once

// What the end-to-end tests control from outside the module: the local time the module reads
// and the folder where it keeps its persistent keys. One implementation file per platform
// (posix/E2eEnvironmentPosix.cpp).

#include <string>

namespace e2e {

// Sets the process's time zone so that the local time is now `hour`:30 (0..23), whatever
// the hour at which the tests run. Takes effect for plug-ins created afterwards.
void set_local_hour(int hour);

// Points the module's persistent key store at `folder` (created when missing).
void set_config_home(const std::string& folder);

} // namespace e2e

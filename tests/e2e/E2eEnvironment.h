#pragma once

// What the end-to-end tests control from outside the module: the local time the module reads
// and the folder where it keeps its persistent keys. One implementation file per platform
// (posix/E2eEnvironmentPosix.cpp, the Windows host's own) beside E2eEnvironment.cpp.

#include <string>

namespace e2e {

// Sets the process's time zone so that the local time is now `hour`:30 (0..23), whatever
// the hour at which the tests run. Takes effect for plug-ins created afterwards.
void set_local_hour(int hour);

// The TZ text of a zone in which the local time is now `hour`:30 (shared by the platforms).
std::string make_time_zone_for_hour(int hour);

// Points the module's persistent key store at `folder` (created when missing).
void set_config_home(const std::string& folder);

// Ways to leave the module without a usable preference folder (Linux): no HOME and no
// XDG_CONFIG_HOME, or a file where its folder should be (inside `folder`). The Windows
// registry key practically always opens: there this only sets the config home as above.
enum class UnusableConfig { no_home, file_in_place };
void make_config_home_unusable(UnusableConfig how, const std::string& folder);

} // namespace e2e

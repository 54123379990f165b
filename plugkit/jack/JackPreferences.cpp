#include "plugkit/jack/JackPreferences.h"

#include "plugkit/DspInterface.h"
#include "plugkit/ProductIdentity.h"
#include "sys/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plugkit {

namespace {

constexpr mode_t file_mode = 0666;

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string get_preference_folder(const DspInterface& dsp) {
    const std::string home = sys::get_config_home();
    if (home.empty()) {
        return {};
    }
    return home + "/" + ProductIdentity::of(dsp).get_preference_path();
}

bool write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The process id keeps two instances saving at once apart.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, file_mode);
    if (fd < 0) {
        return false;
    }
    const bool written = write_all(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            close(fd);
            return got == 0;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

} // namespace plugkit

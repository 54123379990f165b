#include "sys/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sys {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) {
            close(_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

// Reads until the end or until more than max_size bytes came; false on a read error.
bool read_to_end(int fd, std::size_t max_size, std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t chunk_size = std::size_t{16} * 1024;
    std::size_t total = 0;
    for (;;) {
        // One byte beyond the limit tells a file that grew past it since fstat.
        const std::size_t room = max_size + 1 - total;
        if (room == 0) {
            return true;
        }
        bytes.resize(total + std::min(room, chunk_size));
        const ssize_t got = read(fd, bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            bytes.resize(total);
            return true;
        }
        total += static_cast<std::size_t>(got);
        bytes.resize(total);
    }
}

} // namespace

ReadResult read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                           std::size_t max_size) {
    bytes.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        return ReadResult::cannot_open;
    }
    // Looked at before opening, so that a device is never opened (opening one may act), then
    // again on the open file, which may not be the one looked at.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return ReadResult::cannot_open;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadResult::not_regular;
    }
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        return ReadResult::cannot_open;
    }
    if (fstat(file.get(), &info) != 0) {
        return ReadResult::read_error;
    }
    if (!S_ISREG(info.st_mode)) {
        return ReadResult::not_regular;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > max_size) {
        return ReadResult::too_large;
    }
    if (!read_to_end(file.get(), max_size, bytes)) {
        bytes.clear();
        return ReadResult::read_error;
    }
    if (bytes.size() > max_size) {
        bytes.clear();
        return ReadResult::too_large;
    }
    return ReadResult::ok;
}

} // namespace sys

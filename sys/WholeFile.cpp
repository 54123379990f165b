#include "sys/WholeFile.h"

#include "sys/FileSync.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sys {

namespace {

// A temporary name beside path that no other writer of this process uses; writers of other
// processes differ by the address of the counter (the process image) in most cases, and a
// clash only makes one of them fail.
std::string make_temp_path(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(reinterpret_cast<std::uintptr_t>(&counter) & 0xFFFFFu) +
           "-" + std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

std::string last_system_error() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

// Writes, flushes and syncs the bytes into the open file; empty on success.
std::string write_and_sync(std::FILE* file, const void* data, std::size_t size) {
    errno = 0;
    const bool ok =
        std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0 && sync_to_disk(file);
    return ok ? std::string() : last_system_error();
}

} // namespace

std::string write_file_atomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return "invalid file name";
    }
    const std::string temp_path = make_temp_path(path);
    errno = 0;
    std::FILE* file = std::fopen(temp_path.c_str(), "wb");
    if (file == nullptr) {
        return last_system_error();
    }
    std::string error = write_and_sync(file, data, size);
    errno = 0;
    if (std::fclose(file) != 0 && error.empty()) {
        error = last_system_error();
    }
    std::error_code code;
    if (error.empty()) {
        std::filesystem::rename(temp_path, path, code);
        if (code) {
            error = code.message();
        }
    }
    if (!error.empty()) {
        std::filesystem::remove(temp_path, code);
    }
    return error;
}

std::string describe(ReadResult result, std::size_t max_size) {
    switch (result) {
    case ReadResult::ok:
        return {};
    case ReadResult::cannot_open:
        return "cannot be opened";
    case ReadResult::not_regular:
        return "is not a regular file";
    case ReadResult::too_large:
        return "is larger than " + std::to_string(max_size / 1024) + " KiB";
    case ReadResult::read_error:
        break;
    }
    return "cannot be read";
}

} // namespace sys

#include "plugkit/settings/AtomicFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plugkit {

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

} // namespace

std::string write_file_atomically(const std::string& path, const std::string& text) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return "invalid file name";
    }
    const std::string temp_path = make_temp_path(path);
    errno = 0;
    std::FILE* file = std::fopen(temp_path.c_str(), "wb");
    if (file == nullptr) {
        return last_system_error();
    }
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fflush(file) == 0 && ok;
    std::string error = ok ? std::string() : last_system_error();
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

} // namespace plugkit

#include "sys/WholeFile.h"

#include <windows.h>

namespace sys {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : _handle(handle) {}
    ~FileHandle() {
        if (_handle != INVALID_HANDLE_VALUE) {
            CloseHandle(_handle);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return _handle; }

private:
    HANDLE _handle;
};

} // namespace

ReadResult read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                           std::size_t max_size) {
    bytes.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        return ReadResult::cannot_open;
    }
    // A folder cannot be opened this way; a device or a pipe can, and is told apart by its
    // type before anything is read from it.
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return folder ? ReadResult::not_regular : ReadResult::cannot_open;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return ReadResult::not_regular;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) == 0) {
        return ReadResult::read_error;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > max_size) {
        return ReadResult::too_large;
    }
    // One byte beyond the limit tells a file that grew past it since its size was taken.
    bytes.resize(max_size + 1);
    std::size_t total = 0;
    for (;;) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(bytes.size() - total);
        if (wanted == 0) {
            break;
        }
        if (ReadFile(file.get(), bytes.data() + total, wanted, &got, nullptr) == 0) {
            bytes.clear();
            return ReadResult::read_error;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total > max_size) {
        bytes.clear();
        return ReadResult::too_large;
    }
    bytes.resize(total);
    return ReadResult::ok;
}

} // namespace sys

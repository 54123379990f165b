#include "sys/PersistentKeyList.h"

#include "sys/PersistentKeyListRules.h"
#include "sys/UserFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// Key folders are private to the user, as the base folder of user configuration is.
constexpr mode_t folder_mode = 0700;
// Value files take the user's umask.
constexpr mode_t value_mode = 0666;
// Tries at a fresh temporary name before a write gives up.
constexpr int temp_name_attempts = 16;

constexpr int open_dir_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

void close_quietly(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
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

// A temporary name unique among the writers of this process and of others.
std::string make_temp_name() {
    static std::atomic<unsigned> counter{0};
    return ".pkl-tmp-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

} // namespace

// The open folders of the chain, the config home first; the last one holds the values.
class PersistentKeyList::Impl {
public:
    Impl(const std::string& path, bool create) {
        try {
            open_chain(path, create);
        } catch (...) {
            close_all();
            throw;
        }
    }
    ~Impl() { close_all(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int read_value(const std::string& name, std::string& text) const;
    int write_value(const std::string& name, const std::string& text) const;

private:
    void open_chain(const std::string& path, bool create);
    void open_component(const std::string& name, bool create);
    void close_all();
    int value_fd() const { return _fds.back(); }

    std::vector<int> _fds;
};

void PersistentKeyList::Impl::open_chain(const std::string& path, bool create) {
    const std::string home = get_config_home();
    if (home.empty()) {
        throw std::runtime_error(key_list::open_error);
    }
    int root = open(home.c_str(), open_dir_flags);
    if (root < 0 && errno == ENOENT && create) {
        make_folders(home);
        root = open(home.c_str(), open_dir_flags);
    }
    if (root < 0) {
        throw std::runtime_error(key_list::open_error);
    }
    _fds.push_back(root);

    for (const std::string& component : key_list::split_path(path)) {
        open_component(component, create);
    }
}

void PersistentKeyList::Impl::open_component(const std::string& name, bool create) {
    const char* const error = create ? key_list::create_error : key_list::open_error;
    if (!key_list::is_safe_name(name)) {
        throw std::runtime_error(error);
    }
    if (create && mkdirat(_fds.back(), name.c_str(), folder_mode) != 0 && errno != EEXIST) {
        throw std::runtime_error(error);
    }
    const int fd = openat(_fds.back(), name.c_str(), open_dir_flags);
    if (fd < 0) {
        throw std::runtime_error(error);
    }
    _fds.push_back(fd);
}

void PersistentKeyList::Impl::close_all() {
    while (!_fds.empty()) {
        close_quietly(_fds.back());
        _fds.pop_back();
    }
}

int PersistentKeyList::Impl::read_value(const std::string& name, std::string& text) const {
    text.clear();
    if (!key_list::is_safe_name(name)) {
        return -1;
    }
    // Non-blocking so that a value that is a pipe cannot stall the caller; regular files
    // ignore the flag.
    const int fd = openat(value_fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // Room for the longest value, a final CR LF, and one byte more to tell an overlong value
    // apart.
    char buffer[max_text_len + 3];
    std::size_t total = 0;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (ok && total < sizeof(buffer)) {
        const ssize_t got = read(fd, buffer + total, sizeof(buffer) - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    close(fd);
    std::string data(buffer, ok ? total : 0);
    key_list::drop_final_line_break(data);
    if (!ok || data.size() > max_text_len) {
        return -1;
    }
    text.assign(data.c_str());
    return 0;
}

int PersistentKeyList::Impl::write_value(const std::string& name, const std::string& text) const {
    if (!key_list::is_safe_name(name) || !key_list::is_storable_text(text)) {
        return -1;
    }
    std::string temp_name;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < temp_name_attempts; ++attempt) {
        temp_name = make_temp_name();
        fd = openat(value_fd(), temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    value_mode);
        if (fd < 0 && errno != EEXIST) {
            return -1;
        }
    }
    if (fd < 0) {
        return -1;
    }
    // Flushed before the rename so that the new name never points at unwritten data.
    bool ok = write_all(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && renameat(value_fd(), temp_name.c_str(), value_fd(), name.c_str()) == 0;
    if (!ok) {
        unlinkat(value_fd(), temp_name.c_str(), 0);
        return -1;
    }
    return 0;
}

PersistentKeyList::PersistentKeyList(const std::string& path, bool create)
    : _impl(std::make_unique<Impl>(path, create)) {}

PersistentKeyList::~PersistentKeyList() = default;

int PersistentKeyList::read_value(const std::string& name, std::string& text) const {
    return _impl->read_value(name, text);
}

int PersistentKeyList::write_value(const std::string& name, const std::string& text) {
    return _impl->write_value(name, text);
}

} // namespace sys

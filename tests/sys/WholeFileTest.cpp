/*
 * Builds files, a symlink and a FIFO in a scratch folder, then runs sys::read_whole_file over a
 * table of paths. Each row gives the expected result and the length the output vector must have
 * afterwards. Two last steps check the default limit and the wording of sys::describe.
 */
#include "sys/WholeFile.h"
#include "tests/support/ScopedConfigHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sys::ReadResult;

// Every kind of name a preference, a state or a preset path may hold: only regular files
// within the limit are read, and nothing else blocks or runs without end.
TEST(WholeFileRead, ReadsOnlyRegularFilesWithinTheLimit) {
    const test_support::ScopedConfigHome scratch;
    const fs::path& folder = scratch.root();
    constexpr std::size_t limit = 64;
    const auto write = [&](const char* name, std::size_t size) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, 'x');
        return (folder / name).string();
    };
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test rather than fail it.
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(write("target", 3), folder / "link");

    struct Case {
        std::string path;
        ReadResult result;
        std::size_t size;
    };
    // One row embeds a NUL between the folder and "/small". A C call would stop at the NUL and see
    // the folder itself, yet the row wants cannot_open, not not_regular.
    const std::vector<Case> cases = {
        {write("small", 3), ReadResult::ok, 3},
        {write("empty", 0), ReadResult::ok, 0},
        {write("at-limit", limit), ReadResult::ok, limit},
        {write("over-limit", limit + 1), ReadResult::too_large, 0},
        {(folder / "link").string(), ReadResult::ok, 3},
        {(folder / "missing").string(), ReadResult::cannot_open, 0},
        {"", ReadResult::cannot_open, 0},
        {folder.string() + std::string("\0/small", 7), ReadResult::cannot_open, 0},
        {folder.string(), ReadResult::not_regular, 0},
        {fifo, ReadResult::not_regular, 0},
        {"/dev/zero", ReadResult::not_regular, 0},
        {"/dev/urandom", ReadResult::not_regular, 0},
    };
    for (const Case& c : cases) {
        // Starts with two bytes so that leftovers show: "small" must leave 3 bytes, not 5, and a
        // refused path must leave 0.
        std::vector<std::uint8_t> bytes{1, 2};
        EXPECT_EQ(sys::read_whole_file(c.path, bytes, limit), c.result) << c.path;
        EXPECT_EQ(bytes.size(), c.size) << c.path;
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(sys::read_whole_file(write("default-limit", sys::max_read_size + 1), bytes),
              ReadResult::too_large);
    EXPECT_EQ(sys::describe(ReadResult::too_large), "is larger than 1024 KiB");
    EXPECT_EQ(sys::describe(ReadResult::not_regular), "is not a regular file");
}

} // namespace

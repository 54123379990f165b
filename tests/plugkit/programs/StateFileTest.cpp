/*
 * Checks the preset and bank file format in both directions: what is written is compared byte by
 * byte, and what is read is compared with the chunk or values that went in. The helpers build the
 * expected bytes by hand, so an error shared by writer and reader would still show. Chunks come
 * from a new bank each time, which lets a test call the helper again for its expected value. The
 * last tests feed in damaged files and compare the exact error texts.
 */
#include "plugkit/programs/StateFile.h"
#include "plugkit/programs/BankManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace state_file = plugkit::state_file;
using Kind = state_file::Contents::Kind;

constexpr state_file::Owner felinade{0x466C6E64, 1}; // 'Flnd', version 1

std::vector<std::uint8_t> fresh_chunk(bool preset) {
    plugkit::BankManager bank;
    // Six values, matching the parameter count of 6 that the tests pass to write_program.
    bank.use_program(0).use_values().assign(6, 0.5f);
    std::vector<std::uint8_t> bytes(preset ? bank.use_program(0).get_size() : bank.get_size());
    preset ? bank.use_program(0).write(bytes.data()) : bank.write(bytes.data());
    return bytes;
}

// Puts each word down with its highest byte first, whatever the machine's own order: 152 becomes
// 00 00 00 98.
std::vector<std::uint8_t> be(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t w : words) {
        out.insert(out.end(), {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8),
                               std::uint8_t(w)});
    }
    return out;
}

// A program of values as a host writes one for a plug-in without chunks.
std::vector<std::uint8_t> values_program(const char* name, const std::vector<float>& values) {
    // The second word is the file size without the first two words. Header and name take 56 bytes,
    // so two values give 56 + 8 = 64 bytes in all and 48 + 8 = 56 in this field.
    std::vector<std::uint8_t> out =
        be({0x43636E4B, static_cast<std::uint32_t>(48 + 4 * values.size()), 0x4678436B, 1,
            0x466C6E64, 1, static_cast<std::uint32_t>(values.size())});
    out.resize(56, 0);
    // The name is copied without its end mark; the zeros from the resize provide it. It has to fit
    // into the 28 bytes from 28 to 55.
    std::memcpy(out.data() + 28, name, std::strlen(name));
    for (const float v : values) {
        std::uint32_t bits;
        // Takes the bit pattern of the float, not its rounded value: 0.5 is 0x3F000000 and is
        // stored as 3F 00 00 00.
        std::memcpy(&bits, &v, 4);
        const auto word = be({bits});
        out.insert(out.end(), word.begin(), word.end());
    }
    return out;
}

// The range must lie inside the bytes, as nothing is checked here. The layout test therefore
// asserts the total size before it slices.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t size) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + size)};
}

// The bytes of both containers, field by field.
TEST(StateFile, ProgramAndBankFilesHaveTheStandardLayout) {
    const std::vector<std::uint8_t> program = state_file::write_program(
        felinade, "A name longer than twenty-seven", 6, fresh_chunk(true));
    ASSERT_EQ(program.size(), 160u);
    // 152 is the 160 bytes of the file less the first two words, and the final 6 is the parameter
    // count. The 100 bytes of chunk start at 60, behind the name and their own length word.
    EXPECT_EQ(slice(program, 0, 28), be({0x43636E4B, 152, 0x46504368, 1, 0x466C6E64, 1, 6}));
    // The field holds 28 bytes: 27 characters of the name and a closing zero, so a longer name is
    // cut after "twenty-s".
    EXPECT_EQ(std::string(program.begin() + 28, program.begin() + 56),
              std::string("A name longer than twenty-s") + '\0');
    EXPECT_EQ(slice(program, 56, 4), be({100}));
    EXPECT_EQ(slice(program, 60, 100), fresh_chunk(true));

    const std::vector<std::uint8_t> bank = state_file::write_bank(felinade, 1, fresh_chunk(false));
    ASSERT_EQ(bank.size(), 268u);
    // The same rule gives 268 - 8 = 260. A bank has 128 zero bytes where a program has its name,
    // which moves the chunk length to 156 and the chunk to 160.
    EXPECT_EQ(slice(bank, 0, 28), be({0x43636E4B, 260, 0x46424368, 1, 0x466C6E64, 1, 1}));
    EXPECT_EQ(slice(bank, 28, 128), std::vector<std::uint8_t>(128, 0));
    EXPECT_EQ(slice(bank, 156, 4), be({108}));
    EXPECT_EQ(slice(bank, 160, 108), fresh_chunk(false));
}

TEST(StateFile, ReadsContainersAndTheBareChunksOfEarlierVersions) {
    std::string error;
    const auto program =
        state_file::read(state_file::write_program(felinade, "Warm", 6, fresh_chunk(true)), error);
    ASSERT_TRUE(program) << error;
    EXPECT_EQ(program->kind, Kind::program_chunk);
    EXPECT_EQ(program->owner.id, felinade.id);
    EXPECT_EQ(program->name, "Warm");
    EXPECT_EQ(program->chunk, fresh_chunk(true));

    const auto bank =
        state_file::read(state_file::write_bank(felinade, 1, fresh_chunk(false)), error);
    ASSERT_TRUE(bank) << error;
    EXPECT_EQ(bank->kind, Kind::bank_chunk);
    EXPECT_TRUE(bank->is_bank());
    EXPECT_EQ(bank->chunk, fresh_chunk(false));

    // A chunk without any container around it is still accepted and comes back unchanged, both for
    // a program and for a bank.
    for (const bool preset : {true, false}) {
        const auto bare = state_file::read(fresh_chunk(preset), error);
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->kind, Kind::bare_chunk);
        EXPECT_FALSE(bare->is_container());
        EXPECT_EQ(bare->chunk, fresh_chunk(preset));
    }

    const auto values = state_file::read(values_program("Cold", {0.25f, 1.0f}), error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->kind, Kind::program_values);
    ASSERT_EQ(values->programs.size(), 1u);
    EXPECT_EQ(values->programs[0].name, "Cold");
    EXPECT_EQ(values->programs[0].values, (std::vector<float>{0.25f, 1.0f}));

    // The size word is 0 here although 276 bytes follow in the end, and the file must still be
    // read: 156 bytes of header and two programs of 60 bytes each.
    std::vector<std::uint8_t> value_bank = be({0x43636E4B, 0, 0x46784268, 1, 0x466C6E64, 1, 2});
    value_bank.resize(156, 0);
    for (const char* name : {"One", "Two"}) {
        const auto p = values_program(name, {0.5f});
        value_bank.insert(value_bank.end(), p.begin(), p.end());
    }
    const auto banked = state_file::read(value_bank, error);
    ASSERT_TRUE(banked) << error;
    EXPECT_EQ(banked->kind, Kind::bank_values);
    ASSERT_EQ(banked->programs.size(), 2u);
    EXPECT_EQ(banked->programs[1].name, "Two");
}

// Every file cut short, and containers of unknown or impossible contents, are refused
// without reading past their end.
TEST(StateFile, RefusesDamagedContainers) {
    std::vector<std::uint8_t> value_bank = be({0x43636E4B, 0, 0x46784268, 1, 0x466C6E64, 1, 1});
    value_bank.resize(156, 0);
    const auto one = values_program("One", {0.5f, 0.25f});
    value_bank.insert(value_bank.end(), one.begin(), one.end());
    for (const auto& whole : {state_file::write_program(felinade, "P", 6, fresh_chunk(true)),
                              state_file::write_bank(felinade, 1, fresh_chunk(false)),
                              values_program("V", {0.5f}), value_bank}) {
        std::string error;
        ASSERT_TRUE(state_file::read(whole, error)) << error;
        // Cuts begin at 4 bytes so that the first word is whole. From there each length up to one
        // byte short of the full file must give the same error.
        for (std::size_t size = 4; size < whole.size(); ++size) {
            const std::vector<std::uint8_t> cut(whole.begin(),
                                                whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(state_file::read(cut, error)) << size;
            EXPECT_EQ(error, "is cut short") << size;
        }
    }
    std::string error;
    std::vector<std::uint8_t> unknown = be({0x43636E4B, 0, 0x41424344, 1, 0x466C6E64, 1, 0});
    unknown.resize(200, 0);
    EXPECT_FALSE(state_file::read(unknown, error));
    EXPECT_EQ(error, "is a preset or bank file of an unknown kind");
    // At 56 bytes or more for each program, 129 programs need at least 7224 bytes and only 4000
    // are there. The expected error names the count, so the count has to be judged before the
    // length.
    std::vector<std::uint8_t> too_many = be({0x43636E4B, 0, 0x46784268, 1, 0x466C6E64, 1, 129});
    too_many.resize(4000, 0);
    EXPECT_FALSE(state_file::read(too_many, error));
    EXPECT_EQ(error, "holds an impossible number of programs");
}

// An id made of four printable characters is shown as text in quotes. One with other bytes, such
// as 1, is shown as eight hexadecimal digits.
TEST(StateFile, DescribesIds) {
    EXPECT_EQ(state_file::describe_id(0x466C6E64), "'Flnd'");
    EXPECT_EQ(state_file::describe_id(0x00000001), "0x00000001");
}

} // namespace

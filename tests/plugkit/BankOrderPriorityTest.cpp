/*
 * Checks the byte layout of bank chunks and program records, the hand-over of a bank between
 * writer and reader, the mapping between host and internal parameter order, and priority claims on
 * parameters. The chunk tests write an object or build its bytes by hand, then read them back or
 * damage them; numbers in a chunk are big-endian. The order tests load a list of texts into a
 * ParamReorder and read the whole mapping back through host_order. The priority tests pass in the
 * time themselves, in seconds, so holding times elapse without waiting.
 */
#include "StandInDsp.h"

#include "basic/ConfKeyContentMulti.h"
#include "basic/ConfKeyContentString.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "basic/LockFreeBuffer.h"
#include "plugkit/commands/ParamPriorityList.h"
#include "plugkit/commands/ParamReorder.h"
#include "plugkit/programs/BankManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using plugkit::BankManager;
using plugkit::ProgramSlot;

Bytes write_bytes(const basic::SerializableInterface& obj) {
    // Filled with 0xAA, so a byte that write leaves out keeps that value and shows up where a test
    // expects zero.
    Bytes bytes(obj.get_size(), 0xAA);
    EXPECT_EQ(obj.write(bytes.data()), 0);
    return bytes;
}

BankManager bank_with_six_zeros() {
    BankManager bank;
    // A new bank already holds one program, so slot 0 can be used without setting a count.
    bank.use_program(0).use_values().assign(6, 0.0f);
    return bank;
}

// ---------------------------------------------------------------- chunk format

TEST(BankChunk, FreshBankIs108BytesWithOneDefaultRecord) {
    const Bytes bytes = write_bytes(bank_with_six_zeros());
    // 8 bytes of bank header and one record of 100: 12 of record header, 64 of name field and 6
    // values of 4 bytes.
    ASSERT_EQ(bytes.size(), 108u);
    // The bank header and the first record's header, 8 + 12 bytes.
    const Bytes header(bytes.begin(), bytes.begin() + 20);
    const Bytes expected = {0, 0, 0, 1, 0, 0,  0, 100, // N = 1, S = 100
                            0, 0, 0, 0, 0, 64, 0, 6,   // tag 0, L = 64, V = 6
                            0, 0, 0, 0};               // E = 0
    EXPECT_EQ(header, expected);
    // Reads up to the first zero in the name field, which starts right after the two headers.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])), "Default");
    // The values begin at 84 and end at 107. Zero as a float has no bit set, so each byte must be
    // 0.
    for (std::size_t i = 20 + 64; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], 0) << i; // six values 0.0
    }
}

TEST(BankChunk, WriteThenReadGivesBackNamesValuesExtraAndTags) {
    BankManager bank;
    bank.set_nbr_programs(2);
    // The two programs differ in name length, values, extra bytes and tag, so records that were
    // swapped or read at a wrong offset would not compare equal.
    for (int p = 0; p < 2; ++p) {
        auto& program = bank.use_program(p);
        program.set_name(p == 0 ? "Purr" : "Hiss and spit");
        program.use_values() = {0.25f * static_cast<float>(p), 1.0f, 0.125f};
        program.use_extra() = {std::uint8_t(p), 0xFE};
        program.set_tag(0xC0FFEE00u + static_cast<std::uint32_t>(p));
    }
    const Bytes bytes = write_bytes(bank);
    // read gets no length and cannot tell where the bytes end, so the chunk is checked against its
    // size first.
    ASSERT_TRUE(BankManager::check_chunk(bytes.data(), bytes.size()));

    BankManager copy;
    ASSERT_EQ(copy.read(bytes.data()), 0);
    ASSERT_EQ(copy.get_nbr_programs(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(copy.use_program(p).get_name(), bank.use_program(p).get_name());
        EXPECT_EQ(copy.use_program(p).use_values(), bank.use_program(p).use_values());
        EXPECT_EQ(copy.use_program(p).use_extra(), bank.use_program(p).use_extra());
        EXPECT_EQ(copy.use_program(p).get_tag(), bank.use_program(p).get_tag());
    }
}

// A record with the given name field length, name and values, built byte by byte.
Bytes make_record(std::int16_t name_len, const std::string& name,
                  const std::vector<float>& values) {
    Bytes r;
    // Appends the low nbr_bytes bytes of v, highest first: put(7, 4) adds 0, 0, 0, 7.
    const auto put = [&r](std::uint32_t v, int nbr_bytes) {
        for (int shift = 8 * (nbr_bytes - 1); shift >= 0; shift -= 8) {
            r.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    // The order of the record header: tag, name field length, value count, extra length, 4 + 2 + 2
    // + 4 = 12 bytes.
    put(7, 4);
    put(static_cast<std::uint16_t>(name_len), 2);
    put(static_cast<std::uint32_t>(values.size()), 2);
    put(0, 4);
    // Fills the field to exactly name_len: a shorter name is followed by zeros, a longer one is
    // cut, and one of the same length leaves no room for a terminator.
    for (int i = 0; i < name_len; ++i) {
        r.push_back(static_cast<std::size_t>(i) < name.size() ? std::uint8_t(name[std::size_t(i)])
                                                              : 0);
    }
    for (const float v : values) {
        std::uint32_t bits;
        // Copies the float's bits so that put can write them as an integer; 0.5 becomes 3F 00 00
        // 00.
        std::memcpy(&bits, &v, sizeof(bits));
        put(bits, 4);
    }
    return r;
}

TEST(ProgramRecord, NameFieldOf32PutsTheValuesAtOffset44) {
    const Bytes record = make_record(32, "Short", {0.5f, 0.75f});
    // 12 + 32 + 2 × 4 = 52, with the values at 12 + 32 = 44. The length comes from the record, so
    // the usual 64-byte field must not be assumed.
    ASSERT_EQ(ProgramSlot::measure_record(record.data(), record.size()), 52u);
    ProgramSlot program;
    program.read(record.data());
    EXPECT_EQ(program.get_name(), "Short");
    EXPECT_EQ(program.use_values(), (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(program.get_tag(), 7u);
}

TEST(ProgramRecord, NameWithoutTerminatorStopsAtTheField) {
    const Bytes record = make_record(4, "Meow", {0.5f}); // no zero inside the 4-byte field
    ProgramSlot program;
    ASSERT_NE(ProgramSlot::measure_record(record.data(), record.size()), 0u);
    program.read(record.data());
    // The field is followed directly by the bytes of 0.5, so reading on to the next zero would add
    // 0x3F, a question mark, to the name.
    EXPECT_EQ(program.get_name(), "Meow");
    EXPECT_EQ(program.use_values(), std::vector<float>{0.5f});
}

TEST(ProgramRecord, LongNamesAreCutTo63Characters) {
    ProgramSlot program;
    program.set_name(std::string(80, 'x'));
    // 63 characters and a closing zero fill the 64-byte name field.
    EXPECT_EQ(program.get_name().size(), 63u);
    ProgramSlot copy;
    const Bytes bytes = write_bytes(program);
    copy.read(bytes.data());
    EXPECT_EQ(copy.get_name(), program.get_name());
}

TEST(BankChunk, MalformedChunksAreRejected) {
    const Bytes good = write_bytes(bank_with_six_zeros());
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Overwrites bytes in a copy of the good chunk and keeps its length. Offsets: 0 program count,
    // 4 record size, 8 tag, 12 name field length, 14 value count, 16 extra length. pos plus the
    // new bytes must stay inside the chunk.
    auto patched = [&](std::size_t pos, std::vector<std::uint8_t> with) {
        Bytes b = good;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(pos));
        return b;
    };
    // The two large cases aim at 32-bit arithmetic. 0xFFFFFFFF × 0xFFFFFFF0 wraps to 16, and a
    // record of 100 bytes plus 0xFFFFFFFF extra wraps to 99; both results would seem to fit in the
    // chunk.
    const std::vector<Case> cases = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 7)},
        {"shorter than its records", Bytes(good.begin(), good.end() - 1)},
        {"no program", patched(0, {0, 0, 0, 0})},
        {"two programs declared, one given", patched(0, {0, 0, 0, 2})},
        {"record size below its record", patched(4, {0, 0, 0, 99})},
        {"record size below a header", patched(4, {0, 0, 0, 11})},
        {"name field length negative", patched(12, {0xFF, 0xFF})},
        {"name field length 65", patched(12, {0, 65})},
        {"value count negative", patched(14, {0xFF, 0xFA})},
        {"extra bytes beyond the record", patched(16, {0, 0, 0, 1})},
        {"N × S overflowing", patched(0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0})},
        {"huge extra length", patched(16, {0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(BankManager::check_chunk(c.bytes.data(), c.bytes.size())) << c.what;
    }
    EXPECT_FALSE(BankManager::check_chunk(nullptr, good.size()));
    EXPECT_EQ(ProgramSlot::measure_record(nullptr, 100), 0u);
    // The record starts at 8, and 11 bytes are one short of its header. A size of 0 means that no
    // valid record was found.
    EXPECT_EQ(ProgramSlot::measure_record(good.data() + 8, 11), 0u);
    // The unchanged chunk passes, so the rejections above come from the changes made to it.
    EXPECT_TRUE(BankManager::check_chunk(good.data(), good.size()));
}

// A chunk of a million tiny programs would cost hundreds of megabytes: a bank holds at most
// 128 programs.
TEST(BankChunk, ChunksOfMoreProgramsThanABankHoldsAreRejected) {
    // The largest count allowed, the first one beyond it and a huge one. Each chunk is as long as
    // its count demands, so the count alone decides.
    for (const std::uint32_t count : {128u, 129u, 1000000u}) {
        // N programs of 12-byte records: no name field, no value, no extra byte.
        Bytes bytes(BankManager::header_size + std::size_t{count} * ProgramSlot::header_size, 0);
        // The count in big-endian order: 129 becomes 0, 0, 0, 129.
        for (int i = 0; i < 4; ++i) {
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
        }
        // The low byte of the record size, 12. The records stay zero, which makes each a valid one
        // with nothing after its header.
        bytes[7] = ProgramSlot::header_size;
        const bool accepted = count <= BankManager::max_programs;
        EXPECT_EQ(BankManager::check_chunk(bytes.data(), bytes.size()), accepted) << count;
        BankManager target;
        EXPECT_EQ(target.read_chunk(bytes.data(), bytes.size()), accepted ? 0 : -1) << count;
        // A refused chunk leaves the target as it was, with the one program of a new bank.
        EXPECT_EQ(target.get_nbr_programs(), accepted ? static_cast<int>(count) : 1) << count;
    }
}

TEST(BankChunk, RecordsOfDifferentSizesNeverOverlapWhenWritten) {
    BankManager bank;
    bank.set_nbr_programs(2);
    // The chunk has one record size for both programs, so it must cover the larger: 12 + 64 + 12 =
    // 88 bytes against 80 for the first.
    bank.use_program(0).use_values() = {0.5f};
    bank.use_program(1).use_values() = {0.1f, 0.2f, 0.3f};
    const Bytes bytes = write_bytes(bank);
    ASSERT_TRUE(BankManager::check_chunk(bytes.data(), bytes.size()));
    BankManager copy;
    copy.read(bytes.data());
    EXPECT_EQ(copy.use_program(0).use_values(), bank.use_program(0).use_values());
    EXPECT_EQ(copy.use_program(1).use_values(), bank.use_program(1).use_values());
}

TEST(ProgramCopy, CopyingOverAProgramKeepsItsTag) {
    ProgramSlot source;
    source.set_name("Source");
    source.use_values() = {0.3f};
    source.set_tag(1);
    ProgramSlot destination;
    destination.set_tag(7);
    destination.copy_content_from(source);
    EXPECT_EQ(destination.get_tag(), 7u);
    EXPECT_EQ(destination.get_name(), "Source");
    EXPECT_EQ(destination.use_values(), source.use_values());

    // Bank copies: existing slots keep their tags, new slots arrive whole.
    BankManager from;
    from.set_nbr_programs(2);
    from.use_program(0).set_tag(1);
    from.use_program(1).set_tag(2);
    BankManager to;
    to.use_program(0).set_tag(9);
    // Slot 0 exists in both banks and takes the content but keeps tag 9. Slot 1 is new in the
    // target, so it takes tag 2 along with the rest.
    to = from;
    EXPECT_EQ(to.get_nbr_programs(), 2);
    EXPECT_EQ(to.use_program(0).get_tag(), 9u);
    EXPECT_EQ(to.use_program(1).get_tag(), 2u);
}

TEST(BankHandOver, WriterMovesToTheOtherSlotOnceTheReaderTookOne) {
    BankManager initial;
    basic::LockFreeBuffer<BankManager> buffer(initial);
    EXPECT_TRUE(buffer.is_pending()); // a = 0, b = 1 from the start

    // Returns the slot that the reader now holds. The writer must then leave slot 0 alone, which
    // is why the next write lands in slot 1.
    EXPECT_EQ(buffer.mark_taken(), 0);
    EXPECT_FALSE(buffer.is_pending());

    BankManager two;
    two.set_nbr_programs(2);
    buffer.write(two);
    EXPECT_TRUE(buffer.is_pending());
    EXPECT_FALSE(buffer.is_busy());
    EXPECT_EQ(buffer.get_index_a(), 1);
    EXPECT_EQ(buffer.use_slot(1).get_nbr_programs(), 2);
    EXPECT_EQ(buffer.use_slot(0).get_nbr_programs(), 1); // the slot being read is untouched

    // A second write before the reader took the first overwrites the same slot.
    BankManager three;
    three.set_nbr_programs(3);
    buffer.write(three);
    // The reader still holds slot 0, so the newer bank replaces the one waiting in slot 1 and the
    // reader will never see the bank of two programs.
    EXPECT_EQ(buffer.get_index_a(), 1);
    EXPECT_EQ(buffer.use_slot(1).get_nbr_programs(), 3);
}

// ---------------------------------------------------------------- parameter order

std::vector<int> host_order(const plugkit::ParamReorder& reorder) {
    std::vector<int> order;
    // Lists the internal index at each host position and checks on the way that to_host undoes
    // to_internal.
    for (int k = 0; k < reorder.get_nbr_param(); ++k) {
        order.push_back(reorder.to_internal(k));
        EXPECT_EQ(reorder.to_host(reorder.to_internal(k)), k) << "maps are not inverses";
    }
    return order;
}

class ParamOrder : public ::testing::Test {
protected:
    ParamOrder() { _reorder.init(_dsp); }

    // Builds the setting as it is stored: a block with one key whose content is a list of texts,
    // where the place in the list is the host position.
    static basic::ConfKeyMulti block_with(const std::vector<std::string>& items) {
        basic::ConfKeyContentMulti list;
        for (const auto& item : items) {
            list.add_elt(basic::ConfKeyContentString(item));
        }
        basic::ConfKeyData key(plugkit::ParamReorder::setting_key);
        key.set_content(list);
        basic::ConfKeyMulti block("Felinade_config_section");
        block.add_key(key);
        return block;
    }

    // Declared before _reorder, so it is destroyed after it.
    test_support::StandInDsp _dsp;
    plugkit::ParamReorder _reorder;
};

TEST_F(ParamOrder, IdentityWithoutSettingAndIndicesOutsideUnchanged) {
    EXPECT_EQ(host_order(_reorder), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // 6 is one past the last parameter; it comes back as given, just like -1.
    EXPECT_EQ(_reorder.to_internal(6), 6);
    EXPECT_EQ(_reorder.to_host(-1), -1);
    // A block without the setting counts as success and leaves the order alone.
    EXPECT_EQ(_reorder.load_settings(basic::ConfKeyMulti("empty")), 0);
    EXPECT_EQ(host_order(_reorder), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The number at the start of a text names the internal parameter for that position. Texts without
// a usable number, repeats and surplus items are passed over. An open position gets its own index
// if that is free, otherwise one left over: with 2_x alone, position 0 takes 2, position 1 keeps 1
// and position 2 gets 0.
TEST_F(ParamOrder, ListsAreReadAndFilled) {
    struct Case {
        std::vector<std::string> items;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {{"5_x", "4_x", "3_x", "2_x", "1_x", "0_x"}, {5, 4, 3, 2, 1, 0}},
        {{"0_Tempo", "0_Tempo", "0_Tempo", "0_Tempo", "0_Tempo", "0_Tempo"}, {0, 1, 2, 3, 4, 5}},
        {{"x", "-1_a", "9_b"}, {0, 1, 2, 3, 4, 5}},
        {{"2_x"}, {2, 1, 0, 3, 4, 5}},
        {{" +3_leading blank and sign", "99999999999999999999_huge"}, {3, 1, 2, 0, 4, 5}},
        {{"1", "0", "2", "3", "4", "5", "0_surplus", "6_surplus"}, {1, 0, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // Back to the identity, so a case does not build on the order of the one before.
        _reorder.init(_dsp);
        EXPECT_EQ(_reorder.load_settings(block_with(c.items)), 0);
        EXPECT_EQ(host_order(_reorder), c.order) << c.items.front();
    }
}

TEST_F(ParamOrder, ItemsThatAreNotTextsAndValuesThatAreNotListsAreIgnored) {
    basic::ConfKeyContentMulti list;
    // The nested list is ignored but keeps its place, so 0_Tempo applies to position 1. Position 0
    // cannot have its own index any more and gets 1.
    list.add_elt(basic::ConfKeyContentMulti()); // position 0: a nested list
    list.add_elt(basic::ConfKeyContentString("0_Tempo"));
    basic::ConfKeyData key(plugkit::ParamReorder::setting_key);
    key.set_content(list);
    basic::ConfKeyMulti block("root");
    block.add_key(key);
    _reorder.load_settings(block);
    EXPECT_EQ(host_order(_reorder), (std::vector<int>{1, 0, 2, 3, 4, 5}));

    basic::ConfKeyMulti text_block("root");
    // A plain text where a list belongs changes nothing; the order loaded before stays and does
    // not fall back to the identity.
    text_block.add_key(basic::ConfKeyData(plugkit::ParamReorder::setting_key, "5_x"));
    _reorder.load_settings(text_block);
    EXPECT_EQ(host_order(_reorder), (std::vector<int>{1, 0, 2, 3, 4, 5})); // unchanged
}

TEST_F(ParamOrder, SavedOrderNamesEachPositionAndReadsBack) {
    _reorder.load_settings(block_with({"5_x", "4_x", "3_x", "2_x", "1_x", "0_x"}));
    basic::ConfKeyMulti block("Felinade_config_section");
    // An older entry under the same key, which saving has to replace.
    block.add_key(basic::ConfKeyData(plugkit::ParamReorder::setting_key, "old"));
    EXPECT_EQ(_reorder.save_settings(block), 0);
    ASSERT_EQ(block.get_nbr_keys(), 1); // replaced, not added

    // A cast to a reference throws if the type is wrong, so content of another kind fails the test
    // here.
    const auto& list = dynamic_cast<const basic::ConfKeyContentMulti&>(
        dynamic_cast<const basic::ConfKeyData&>(block.use_key(0)).use_content());
    ASSERT_EQ(list.get_nbr_elt(), 6);
    EXPECT_EQ(dynamic_cast<const basic::ConfKeyContentString&>(list.use_elt(0)).get_text(),
              "5_Vin Rouge");
    EXPECT_EQ(dynamic_cast<const basic::ConfKeyContentString&>(list.use_elt(5)).get_text(),
              "0_Tempo");

    // A new object starts from the identity, so the reversed order can come only from the saved
    // block.
    plugkit::ParamReorder other;
    other.init(_dsp);
    other.load_settings(block);
    EXPECT_EQ(host_order(other), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

// ---------------------------------------------------------------- priority

TEST(ParamPriority, ClaimHoldsLowerPrioritiesOutForHalfASecondAfterTheLastChange) {
    plugkit::ParamPriority record;
    ASSERT_TRUE(record.take(10.0, 200));
    // can_take asks without claiming. At 10.4 the claim is 0.4 s old and keeps lower priorities
    // out.
    EXPECT_FALSE(record.can_take(10.4, 100));
    EXPECT_FALSE(record.take(10.5, 100)); // strictly older than the hold time
    // The same priority gets in at once, even while the claim holds.
    EXPECT_TRUE(record.can_take(10.5, 200));
    EXPECT_TRUE(record.take(10.6, 100));
    EXPECT_EQ(record.get_priority(), 100);
}

TEST(ParamPriority, ReleaseFreesOnlyTheClaimOfItsOwnPriority) {
    plugkit::ParamPriority record;
    record.take(10.0, 200);
    // The claim belongs to 200, so a release by 125 changes nothing. After the release by 200,
    // even priority 1 gets in at the same instant, with no holding time to wait for.
    record.release(125);
    EXPECT_FALSE(record.can_take(10.1, 1));
    record.release(200);
    EXPECT_TRUE(record.take(10.1, 1));
}

TEST(ParamPriority, ClaimAgesAcrossTheWrapOfTheMillisecondCounter) {
    plugkit::ParamPriority record;
    // A 32-bit count of milliseconds wraps at 4294967.296 s. The later times are smaller numbers
    // than the claim's, so the age comes out right only if the difference is taken across the
    // wrap.
    const double before_wrap = 4294967.0; // 0.296 s before the counter wraps to 0
    record.take(before_wrap, 200);
    EXPECT_FALSE(record.can_take(0.1, 100)); // 0.396 s after the claim
    EXPECT_TRUE(record.can_take(0.3, 100));  // 0.596 s after it
}

TEST(ParamPriorityList, IndicesOutsideTheListAreNeverTaken) {
    plugkit::ParamPriorityList list;
    // Makes indices 0 to 5 valid. Index 6 is refused even with a high priority on a record that
    // nobody claimed.
    list.resize(6);
    EXPECT_TRUE(list.take(5, 1.0, 100));
    EXPECT_FALSE(list.can_take(6, 1.0, 200));
    EXPECT_FALSE(list.take(-1, 1.0, 200));
    list.release(6, 200); // nothing to do, no crash
    // The claim on 5 survived the calls with bad indices, while its neighbour 4 is still free:
    // each index has a record of its own.
    EXPECT_FALSE(list.can_take(5, 1.1, 50));
    EXPECT_TRUE(list.can_take(4, 1.1, 50));
}

TEST(ParamPriorityConcurrency, TheHighestPriorityWinsWhateverTheInterleaving) {
    // At one instant every source takes the same record; a lost update would let a lower
    // priority overwrite a higher one.
    for (int round = 0; round < 200; ++round) {
        plugkit::ParamPriority record;
        // Holds the threads back until they have all been started, so that their calls to take
        // come as close together as possible.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (const std::int32_t prio : {1, 50, 100, 125, 200}) {
            // prio is captured by value because the loop variable changes; record and go are
            // captured by reference and outlive the threads, which are joined in the same round.
            threads.emplace_back([&record, &go, prio] {
                while (!go.load()) {
                }
                // With one time for all threads no claim can age. If 200 comes first the others
                // are refused, and if it comes later it takes over, so every order must end at
                // 200.
                record.take(5.0, prio);
            });
        }
        go = true;
        // The threads must be finished before the result is read and before record goes out of
        // scope.
        for (auto& t : threads) {
            t.join();
        }
        ASSERT_EQ(record.get_priority(), 200);
    }
}

} // namespace

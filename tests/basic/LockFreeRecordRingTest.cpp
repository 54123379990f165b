// The record ring: whole records in order across the wrap, refusals that change nothing, and
// one writer and one reader thread at once.
#include "basic/LockFreeRecordRing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The text is copied before pop(), which hands the record's space back to the writer; the pointer
// from front() must not be used after that. The marker "(none)" keeps an empty ring apart from a
// record of length 0, which gives an empty string.
std::string take(basic::LockFreeRecordRing& ring) {
    std::size_t size = 0;
    const std::uint8_t* record = ring.front(size);
    if (record == nullptr) {
        return "(none)";
    }
    std::string text(reinterpret_cast<const char*>(record), size);
    ring.pop();
    return text;
}

bool put(basic::LockFreeRecordRing& ring, const std::string& text) {
    return ring.push(text.data(), text.size());
}

TEST(LockFreeRecordRingTest, KeepsRecordsWholeAndInOrderAcrossTheWrap) {
    basic::LockFreeRecordRing ring(64); // 8-byte headers: three 10-byte records fill it
    EXPECT_EQ(take(ring), "(none)");
    // Each round empties the ring again, so only the position moves on. Round 10, for instance,
    // writes 2 and 3 bytes, and round 8 writes 9 and 6.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Sizes that leave every remainder at the ring's end before the next record.
        const std::string a(static_cast<std::size_t>(1 + round % 9), 'a');
        const std::string b(static_cast<std::size_t>(3 + round % 5), 'b');
        ASSERT_TRUE(put(ring, a));
        ASSERT_TRUE(put(ring, b));
        EXPECT_EQ(take(ring), a);
        EXPECT_EQ(take(ring), b);
        EXPECT_TRUE(ring.empty());
    }
    EXPECT_TRUE(put(ring, ""));
    EXPECT_EQ(take(ring), "");
}

TEST(LockFreeRecordRingTest, RefusesWhatDoesNotFitAndLosesNothing) {
    basic::LockFreeRecordRing ring(96); // three 24-byte records and the gap that must stay
    EXPECT_FALSE(put(ring, std::string(ring.get_max_record() + 1, 'x'))) << "never fits";
    const std::string records[] = {"first-----------", "second----------", "third-----------",
                                   "fourth----------"};
    // Each text has 16 characters, 24 bytes with its header, so three take 72 of the 96. A fourth
    // would fill the ring to the last byte and leave no gap, so it is refused until the first has
    // been taken.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(put(ring, records[i]));
    }
    EXPECT_FALSE(put(ring, records[3])) << "full";
    EXPECT_EQ(take(ring), records[0]);
    EXPECT_TRUE(put(ring, records[3])) << "fits at the end now";
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(take(ring), records[i]);
    }
    EXPECT_EQ(take(ring), "(none)");
}

TEST(LockFreeRecordRingTest, OneWriterAndOneReaderThreadSeeEveryRecordInOrder) {
    basic::LockFreeRecordRing ring(256);
    constexpr int count = 20000;
    std::thread writer([&] {
        // The number goes up only after a push that succeeded, so a refused record is tried again
        // and none is skipped. The 0 to 22 dots vary the length, so that the wrap falls at
        // different places.
        for (int i = 0; i < count;) {
            const std::string text =
                std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), '.');
            if (put(ring, text)) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    // Every text begins with its number, so a lost, repeated or swapped record shows at once as a
    // mismatch.
    int expected = 0;
    while (expected < count) {
        std::size_t size = 0;
        if (const std::uint8_t* record = ring.front(size)) {
            const std::string text(reinterpret_cast<const char*>(record), size);
            ASSERT_EQ(text, std::to_string(expected) +
                                std::string(static_cast<std::size_t>(expected % 23), '.'));
            ring.pop();
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // By now the reader has seen all the records, so the writer has no push left to wait for.
    writer.join();
}

} // namespace

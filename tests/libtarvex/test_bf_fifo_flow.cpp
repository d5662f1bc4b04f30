/*
 * Checks the bf_fifo_flow byte ring, from refused arguments through wrap-around, the full and
 * empty states and the timed read to a long transfer between two threads. Each test owns both the
 * record and the buffer under it, so it can look at indexes and stored bytes as well as at
 * returned counts. Equal indexes occur in a full ring and in an empty one, so the tests tell these
 * apart by the free count. A short write or read shows in its returned count, which the tests
 * compare exactly.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/hidraw_interposer.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace
{

// Makes room for count bytes and then shrinks to the number really read, so comparing the result
// with a vector checks both length and content.
std::vector<uint8_t> read_all(bf_fifo_flow_t* fifo, uint32_t count)
{
    std::vector<uint8_t> out(count);
    out.resize(bf_fifo_flow_read(fifo, out.data(), count));
    return out;
}

TEST(BfFifoFlow, InitRefusesMissingPartsWithEinval)
{
    // Starts zeroed, so that the null buffer checked at the end shows that a refused call stored
    // nothing in the record.
    bf_fifo_flow_t fifo {};
    uint8_t buffer[4];
    struct Row
    {
        const char* name;
        bf_fifo_flow_t* fifo;
        uint8_t* buffer;
        uint32_t size;
    };
    const Row rows[] = {
        { "null record", nullptr, buffer, sizeof buffer },
        { "null buffer", &fifo, nullptr, sizeof buffer },
        { "zero size", &fifo, buffer, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row; otherwise EINVAL left by the row before could satisfy the check.
        errno = 0;
        EXPECT_EQ(bf_fifo_flow_init(row.fifo, row.buffer, row.size), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(fifo.buffer, nullptr);
}

TEST(BfFifoFlow, InitSetsAnEmptyRing)
{
    // The record starts with leftover values such as 3 and 5, so the zeros checked below must have
    // been written by the init call and not merely found there.
    bf_fifo_flow_t fifo { nullptr, 3, 5, 0, 0 };
    uint8_t buffer[8];
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer, sizeof buffer), 0);
    EXPECT_EQ(fifo.buffer, buffer);
    EXPECT_EQ(fifo.read_index, 0u);
    EXPECT_EQ(fifo.write_index, 0u);
    EXPECT_EQ(fifo.size, 8u);
    EXPECT_EQ(bf_fifo_flow_get_free_len(&fifo), 8u);
    EXPECT_EQ(bf_fifo_flow_get_data_len(&fifo), 0u);
}

TEST(BfFifoFlow, NullRecordAndZeroCountsDoNothing)
{
    uint8_t bytes[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(bf_fifo_flow_get_free_len(nullptr), 0u);
    EXPECT_EQ(bf_fifo_flow_get_data_len(nullptr), 0u);
    EXPECT_EQ(bf_fifo_flow_in(nullptr, 7), 0);
    EXPECT_EQ(bf_fifo_flow_write(nullptr, bytes, 4), 0u);
    EXPECT_EQ(bf_fifo_flow_read(nullptr, bytes, 4), 0u);
    EXPECT_EQ(bf_fifo_flow_read_timeout(nullptr, bytes, 4, 0), 0u);
    bf_fifo_flow_set_empty(nullptr);

    // A record never set up has no buffer: nothing goes in.
    bf_fifo_flow_t unset {};
    EXPECT_EQ(bf_fifo_flow_in(&unset, 7), 0);
    EXPECT_EQ(bf_fifo_flow_write(&unset, bytes, 4), 0u);

    uint8_t buffer[8];
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer, sizeof buffer), 0);
    EXPECT_EQ(bf_fifo_flow_write(&fifo, nullptr, 4), 0u);
    EXPECT_EQ(bf_fifo_flow_write(&fifo, bytes, 0), 0u);
    ASSERT_EQ(bf_fifo_flow_write(&fifo, bytes, 4), 4u);
    // Reads refused for a null destination or a zero count must consume nothing: the four bytes
    // written just before are still counted at the end.
    EXPECT_EQ(bf_fifo_flow_read(&fifo, nullptr, 4), 0u);
    EXPECT_EQ(bf_fifo_flow_read(&fifo, bytes, 0), 0u);
    EXPECT_EQ(bf_fifo_flow_get_data_len(&fifo), 4u);
}

// Size 8: six in, six out, six more in lands at positions 6, 7, 0, 1, 2, 3.
TEST(BfFifoFlow, WrapsAroundTheEndOfItsBuffer)
{
    std::array<uint8_t, 8> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    const std::vector<uint8_t> first = { 1, 2, 3, 4, 5, 6 };
    ASSERT_EQ(bf_fifo_flow_write(&fifo, first.data(), 6), 6u);
    ASSERT_EQ(read_all(&fifo, 6), first);

    const std::vector<uint8_t> second = { 11, 12, 13, 14, 15, 16 };
    ASSERT_EQ(bf_fifo_flow_write(&fifo, second.data(), 6), 6u);
    EXPECT_EQ(buffer[6], 11);
    EXPECT_EQ(buffer[7], 12);
    EXPECT_EQ(buffer[0], 13);
    EXPECT_EQ(buffer[3], 16);
    // Both indexes stood at 6 before this write. It moved its own to (6 + 6) % 8 = 4 and left the
    // read index alone.
    EXPECT_EQ(fifo.read_index, 6u);
    EXPECT_EQ(fifo.write_index, 4u);
    EXPECT_EQ(bf_fifo_flow_get_data_len(&fifo), 6u);
    // Asks for ten and gets the six stored, joined in order across the end of the buffer; the read
    // index follows to 4.
    EXPECT_EQ(read_all(&fifo, 10), second);
    EXPECT_EQ(fifo.read_index, 4u);
}

TEST(BfFifoFlow, FullAndEmptyAreToldApartByTheFreeCount)
{
    std::array<uint8_t, 4> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    const std::vector<uint8_t> ten = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };

    // Ten bytes into four free: the first four are stored, the rest dropped without error.
    EXPECT_EQ(bf_fifo_flow_write(&fifo, ten.data(), 10), 4u);
    // Four bytes in a ring of four bring the write index back round to the read index, so only the
    // free count of 0 says that the ring is full.
    EXPECT_EQ(fifo.read_index, fifo.write_index);
    EXPECT_EQ(bf_fifo_flow_get_free_len(&fifo), 0u);
    // Refused bytes must not overwrite stored ones: the read that follows still gives 0 to 3.
    EXPECT_EQ(bf_fifo_flow_in(&fifo, 42), 0);
    EXPECT_EQ(bf_fifo_flow_write(&fifo, ten.data(), 1), 0u);
    EXPECT_EQ(read_all(&fifo, 10), (std::vector<uint8_t> { 0, 1, 2, 3 }));

    // The indexes are equal again as in the full ring, but now with four places free.
    EXPECT_EQ(fifo.read_index, fifo.write_index);
    EXPECT_EQ(bf_fifo_flow_get_free_len(&fifo), 4u);
    EXPECT_TRUE(read_all(&fifo, 1).empty());

    // Gives the reset something to discard: the write index stands at 1 here, and afterwards both
    // indexes are 0 and all four places are free.
    EXPECT_EQ(bf_fifo_flow_in(&fifo, 42), 1);
    EXPECT_EQ(bf_fifo_flow_get_data_len(&fifo), 1u);
    bf_fifo_flow_set_empty(&fifo);
    EXPECT_EQ(bf_fifo_flow_get_free_len(&fifo), 4u);
    EXPECT_EQ(fifo.read_index, 0u);
    EXPECT_EQ(fifo.write_index, 0u);
    EXPECT_TRUE(read_all(&fifo, 1).empty());
}

TEST(BfFifoFlow, ReadTakesOnlyWhatIsStored)
{
    std::array<uint8_t, 16> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    const std::vector<uint8_t> bytes = { 9, 8, 7 };
    ASSERT_EQ(bf_fifo_flow_write(&fifo, bytes.data(), 3), 3u);
    std::array<uint8_t, 8> out {};
    // The filler shows how far the read wrote: with three bytes stored, out[3] must still hold
    // 0xEE although eight were asked for.
    out.fill(0xEE);
    EXPECT_EQ(bf_fifo_flow_read(&fifo, out.data(), out.size()), 3u);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 0xEE);
}

// Each 1 ms pause counts 2 towards the time-out: T allows ceil(T / 2) pauses, none after the last read
// that could still succeed. The interposer counts this thread's pauses.
TEST(BfFifoFlow, ReadTimeoutPausesHalfItsTimeOutOnAnEmptyFifo)
{
    // The pause counts come from the interposer, so without it the comparisons below would mean
    // nothing.
    ASSERT_TRUE(hidraw_stub_active()) << "the hidraw interposer is not preloaded";
    std::array<uint8_t, 8> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    struct Row
    {
        const char* name;
        uint16_t timeout;
        unsigned pauses;
    };
    // Eleven shows the rounding: after five pauses the count is 10, still below 11, so a sixth
    // follows.
    const Row rows[] = {
        { "no time-out: one read", 0, 0 },
        { "one: rounded up", 1, 1 },
        { "ten: five pauses", 10, 5 },
        { "eleven: six pauses", 11, 6 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t out[4];
        // The counter keeps running across rows and tests, so only the difference is compared.
        const unsigned before = hidraw_stub_pauses();
        EXPECT_EQ(bf_fifo_flow_read_timeout(&fifo, out, sizeof out, row.timeout), 0u);
        EXPECT_EQ(hidraw_stub_pauses() - before, row.pauses);
    }
}

TEST(BfFifoFlow, ReadTimeoutReturnsAtOnceWhenEnoughIsStored)
{
    ASSERT_TRUE(hidraw_stub_active()) << "the hidraw interposer is not preloaded";
    std::array<uint8_t, 8> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    const std::vector<uint8_t> bytes = { 1, 2, 3, 4, 5 };
    ASSERT_EQ(bf_fifo_flow_write(&fifo, bytes.data(), 5), 5u);

    uint8_t out[4];
    unsigned before = hidraw_stub_pauses();
    // Five bytes are stored and four wanted. A time-out of 100 would allow 50 pauses, so an
    // unchanged counter shows that the read did not wait at all.
    EXPECT_EQ(bf_fifo_flow_read_timeout(&fifo, out, 4, 100), 4u);
    EXPECT_EQ(hidraw_stub_pauses(), before);
    EXPECT_EQ(out[3], 4);

    // One byte left of four wanted: partial result after the whole time-out.
    before = hidraw_stub_pauses();
    // A time-out of 4 allows two pauses; the single byte is still handed over when they have
    // passed.
    EXPECT_EQ(bf_fifo_flow_read_timeout(&fifo, out, 4, 4), 1u);
    EXPECT_EQ(hidraw_stub_pauses() - before, 2u);
    EXPECT_EQ(out[0], 5);
}

// The FIFO has no lock of its own: its owner guards it, as the transport does its receive FIFO.
TEST(BfFifoFlow, CarriesAStreamBetweenAProducerAndAConsumerUnderTheOwnersLock)
{
    // A size of 61 shares no factor with the 23-byte and 17-byte chunks, so the end of the buffer
    // falls at changing places within them.
    std::array<uint8_t, 61> buffer {};
    bf_fifo_flow_t fifo;
    ASSERT_EQ(bf_fifo_flow_init(&fifo, buffer.data(), buffer.size()), 0);
    std::mutex mutex;
    std::condition_variable changed;
    constexpr size_t total = 200000;

    std::thread producer([&] {
        std::vector<uint8_t> chunk(23);
        size_t sent = 0;
        while (sent < total) {
            const size_t n = std::min(chunk.size(), total - sent);
            for (size_t i = 0; i < n; i++) {
                // The value follows from the position in the whole stream, not in the chunk. After
                // a short write that took 10 of 23 bytes, the next chunk therefore starts with the
                // eleventh, and nothing is lost or sent twice.
                chunk[i] = static_cast<uint8_t>((sent + i) * 7);
            }
            std::unique_lock lock(mutex);
            // Waits for any free place, not for room for the whole chunk: the write takes what
            // fits and `sent` advances by that count.
            changed.wait(lock, [&] { return bf_fifo_flow_get_free_len(&fifo) > 0; });
            sent += bf_fifo_flow_write(&fifo, chunk.data(), static_cast<uint32_t>(n));
            // One condition variable serves both directions; each side checks its own condition
            // again when woken.
            changed.notify_all();
        }
    });

    std::vector<uint8_t> received;
    received.reserve(total);
    std::vector<uint8_t> chunk(17);
    while (received.size() < total) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return bf_fifo_flow_get_data_len(&fifo) > 0; });
        const uint32_t n = bf_fifo_flow_read(&fifo, chunk.data(), static_cast<uint32_t>(chunk.size()));
        changed.notify_all();
        // Unlocked before the bytes are appended, so the producer can refill the ring meanwhile.
        lock.unlock();
        received.insert(received.end(), chunk.begin(), chunk.begin() + n);
    }
    // After the join no other thread uses the ring, so the last check needs no lock.
    producer.join();

    size_t wrong = 0;
    for (size_t i = 0; i < total; i++) {
        // Multiples of 7 taken as bytes repeat only after 256 positions, more than the 61 the ring
        // holds, so a slip of up to a whole ring shows as wrong bytes. Mismatches are counted and
        // checked once, which keeps a failure to one message.
        wrong += received[i] != static_cast<uint8_t>(i * 7) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(bf_fifo_flow_get_data_len(&fifo), 0u);
}

} // namespace

// Runs a fuzz target of this folder, as the ordinary build makes it, on its seed corpus, then on byte strings drawn
// from a fixed seed: near-codes of every kind, codes of both offline versions with one symbol changed, and random
// bytes.

#include "tests/src/services/opening_codes/fuzz/fuzz_corpus.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>

// Calls a target's two entry points from GoogleTest, in place of libFuzzer's own driver. Each test
// initialises the target first and then passes its inputs one by one through run, which demands a
// return of 0. A target that aborts ends the whole test process.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

void run(const QByteArray& input)
{
    ASSERT_EQ(
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size())), 0);
}

} // namespace

TEST(FuzzReplay, SeedCorpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const QStringList names = kelta::test::fuzz_seed_names();
    // Without this an empty corpus, as from a wrong KELTA_SOURCE_DIR, would pass with nothing run.
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        run(kelta::test::fuzz_seed(name));
    }
}

TEST(FuzzReplay, DrawnInputs)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const QByteArray near_symbols = QByteArrayLiteral("ABHJNPZ29abhjnpz01IOio cCdD\n\r\t\xc3\xa9\xff\x00");
    // The fixed seed makes the same build draw the same inputs on every run.
    std::mt19937_64 random(2026);
    const kelta::test::OfflineTables tables = kelta::test::OfflineTables::drawn();
    const kelta::test::OfflineEncoder encoder(tables);
    const QList<QByteArray> seeds { "12ABC3", "12abc3d", "AB123C4", "K7MP2XR9TA", "K7MP2XR9TA4B", "" };
    for (const QByteArray& seed : seeds) {
        run(seed);
    }
    for (int i = 0; i < 30000; ++i) {
        QByteArray input;
        switch (i % 3) {
        case 0: {
            const bool v2 = (random() & 1U) != 0;
            const kelta::test::Layout layout = v2 ? kelta::test::V2 : kelta::test::V1;
            // The mask keeps the low data_bits bits, so the drawn number fits the layout; the next
            // argument lies between 0 and 7.
            input = encoder
                        .encode(layout, random() & ((quint64(1) << layout.data_bits) - 1), int(random() & 7U),
                            quint64(kelta::test::TEST_CYPHER_KEY))
                        .toLatin1();
            if ((random() & 1U) != 0) {
                // Index 0 to 29 ends at the tab and leaves out the last four bytes, so the changed
                // symbol stays ASCII.
                input[qsizetype(random() % quint64(input.size()))] = near_symbols[qsizetype(random() % 30)];
            }
            break;
        }
        case 1:
            // The length is drawn once, 0 to 13: from the empty input to one symbol more than an
            // offline v2 code.
            for (quint64 n = random() % 14; n > 0; --n) {
                input.append(near_symbols[qsizetype(random() % quint64(near_symbols.size()))]);
            }
            break;
        default:
            for (quint64 n = random() % 24; n > 0; --n) {
                input.append(char(random() & 0xFFU));
            }
        }
        SCOPED_TRACE(input.toHex().toStdString());
        run(input);
        // The ASSERT in run only leaves run, so the loop has to stop itself.
        if (HasFatalFailure()) {
            return;
        }
    }
}

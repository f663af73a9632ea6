#include "dos/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/zuxl.h"

// More records than one block holds: each aligned, none overlapping another, every byte
// writable; one given back is the next one taken.
TEST(RecordPool, RecordsAreAlignedApartAndTakenAgainOnceGivenBack) {
    for (std::size_t size : {std::size_t{1}, std::size_t{24}, sizeof(gbfile)}) {
        SCOPED_TRACE(size);
        dos::RecordPool pool(size);
        std::vector<char*> taken;
        for (int i = 0; i < 12000; ++i) {
            char* record = static_cast<char*>(pool.take());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(record) % alignof(std::max_align_t), 0u);
            std::memset(record, i & 0xFF, size);
            taken.push_back(record);
        }
        std::set<char*> sorted(taken.begin(), taken.end());
        ASSERT_EQ(sorted.size(), taken.size());
        for (auto at = sorted.begin(), next = std::next(at); next != sorted.end(); ++at, ++next)
            ASSERT_GE(static_cast<std::size_t>(*next - *at), size);
        for (std::size_t i = 0; i < taken.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(taken[i][size - 1]), i & 0xFF);
        if (dos::pooledMemory) {
            pool.give(taken[7]);
            pool.give(taken[3]);
            EXPECT_EQ(pool.take(), taken[3]);
            EXPECT_EQ(pool.take(), taken[7]);
        }
        for (char* record : taken) pool.give(record);
    }
}

// The game records come from it and go back to it, value-initialised as before.
TEST(RecordPool, GameRecordsAreMadeEmptyAndGivenBack) {
    gbfile* game = new gbfile{};
    game->gameName = "A.GB";
    game->genieActive[3] = 1;
    delete game;
    gbfile* again = new gbfile{};
    EXPECT_EQ(again->gameName.size(), 0u);
    EXPECT_EQ(again->genieActive[3], 0);
    EXPECT_EQ(again->next, nullptr);
    delete again;
}

// Blocks below a megabyte and above it, each writable to its last byte and given back; a text
// that grows through the megabyte keeps every byte it held.
TEST(LargeMemory, BlocksOfAnySizeAreWholeAndTextGrowsThroughTheMegabyteIntact) {
    for (std::size_t size :
         {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20, (std::size_t{5} << 20) + 3}) {
        SCOPED_TRACE(size);
        char* block = static_cast<char*>(dos::takeLarge(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, 'x', size);
        EXPECT_EQ(block[size - 1], 'x');
        dos::giveLarge(block, size);
    }
    dos::LargeText text;
    std::string expected;
    for (int i = 0; expected.size() < (std::size_t{3} << 20); ++i) {
        const std::string line = "*G" + std::to_string(i) + ".GB\n";
        text += line;
        expected += line;
    }
    EXPECT_TRUE(std::string_view(text) == expected);
    dos::LargeText().swap(text);
    EXPECT_TRUE(text.empty());
}

#include "dos/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "launcher/zuxl.h"

namespace {
// Under AddressSanitizer each record is an allocation of its own, taken again in no order.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif
}  // namespace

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
        if (!pooled) continue;
        pool.give(taken[7]);
        pool.give(taken[3]);
        EXPECT_EQ(pool.take(), taken[3]);
        EXPECT_EQ(pool.take(), taken[7]);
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

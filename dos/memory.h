// Memory for what a program's start makes by the megabyte (the launcher's game list, its
// launcher file read whole): taken from the system in its large pages where it has them, so
// that the first touch of it costs a page fault for every two megabytes rather than for every
// four kilobytes.
#pragma once

#include <cstddef>
#include <string>

namespace dos {

// Whether records and large blocks come from the system's blocks. Not under AddressSanitizer,
// which watches only what the allocator gives: there each is an allocation of its own, so that
// one used after it was given back is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool pooledMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool pooledMemory = false;
#else
inline constexpr bool pooledMemory = true;
#endif
#else
inline constexpr bool pooledMemory = true;
#endif

// Records of one size, thousands of them, taken a large block at a time.
class RecordPool {
   public:
    explicit RecordPool(std::size_t recordSize);
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    // The blocks stay until the program ends: a record may be given back by whatever is
    // destroyed after the pool.
    ~RecordPool() = default;

    // Room for one record, suitably aligned; the one given back last comes first. Throws
    // std::bad_alloc when the system has no memory left.
    void* take();
    void give(void* record) noexcept;

   private:
    std::size_t size_;
    void* free_ = nullptr;  // the records given back, each holding the next one's address
    char* next_ = nullptr;  // the room not yet taken in the last block
    char* end_ = nullptr;
};

// Room for size bytes, suitably aligned: of a megabyte or more, a block of its own from the
// system; less, from the allocator. Throws std::bad_alloc when there is none. Given back with
// the size it was taken with.
void* takeLarge(std::size_t size);
void giveLarge(void* block, std::size_t size) noexcept;

// The allocator of containers that grow to megabytes, for takeLarge.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(takeLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { giveLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

// Text of megabytes: a file's bytes read whole.
using LargeText = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

}  // namespace dos

#include "dos/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace dos {
namespace {

// Two of the system's large pages: a block holds thousands of records, and a small list
// touches a large page or two.
constexpr std::size_t largePage = std::size_t{2} << 20;
constexpr std::size_t blockSize = 2 * largePage;

// A block of size bytes (whole large pages) aligned to a large page, asked for in large pages.
char* newBlock(std::size_t size) {
    const std::size_t asked = size + largePage;
    void* mapped =
        ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(
        (reinterpret_cast<std::uintptr_t>(start) + largePage - 1) & ~(largePage - 1));
    if (aligned != start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (char* tail = aligned + size; tail != start + asked)
        ::munmap(tail, static_cast<std::size_t>(start + asked - tail));
#ifdef MADV_HUGEPAGE
    // A hint: without large pages the block is an ordinary one.
    (void)::madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return aligned;
}

// Less than a megabyte is the allocator's; more is whole large pages.
constexpr std::size_t largeFrom = std::size_t{1} << 20;

std::size_t roundedUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

std::size_t inLargePages(std::size_t size) {
    if (size > SIZE_MAX - largePage) throw std::bad_alloc();
    return roundedUp(size, largePage);
}

}  // namespace

void* takeLarge(std::size_t size) {
    if (!pooledMemory || size < largeFrom) return ::operator new(size);
    return newBlock(inLargePages(size));
}

void giveLarge(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (!pooledMemory || size < largeFrom) return ::operator delete(block);
    ::munmap(block, roundedUp(size, largePage));
}

RecordPool::RecordPool(std::size_t recordSize) {
    const std::size_t least = recordSize < sizeof(void*) ? sizeof(void*) : recordSize;
    size_ = roundedUp(least, alignof(std::max_align_t));
}

void* RecordPool::take() {
    if (!pooledMemory) return ::operator new(size_);
    if (free_ != nullptr) {
        void* record = free_;
        std::memcpy(&free_, record, sizeof free_);
        return record;
    }
    if (static_cast<std::size_t>(end_ - next_) < size_) {
        next_ = newBlock(blockSize);
        end_ = next_ + blockSize;
    }
    void* record = next_;
    next_ += size_;
    return record;
}

void RecordPool::give(void* record) noexcept {
    if (record == nullptr) return;
    if (!pooledMemory) return ::operator delete(record);
    std::memcpy(record, &free_, sizeof free_);
    free_ = record;
}

}  // namespace dos

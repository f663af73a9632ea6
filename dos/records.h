// Memory for the thousands of records of one size that a program makes at its start (the
// launcher's game list): taken from the system a large block at a time, in its large pages
// where it has them, so that the first touch of the records costs a page fault for every two
// megabytes rather than for every four kilobytes.
#pragma once

#include <cstddef>

namespace dos {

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

}  // namespace dos

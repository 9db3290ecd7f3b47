#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// Bytes in arrival order, held in a few fixed chunks rather than a block per
// packet, so that what a client has queued costs what it counts. A chunk
// goes back to the allocator as soon as it is read, except one: it is kept
// for the next append, since a client that is sent something in every round
// would otherwise cost an allocation and a free each time. That one chunk is
// the queue's fixed cost, like the connection's receive buffer, and not part
// of what Allocated() counts.
class ByteQueue {
public:
    static constexpr std::size_t kChunk = 4096;

    // Appends `count` bytes; with `whole`, they are kept in one chunk (a
    // packet that is read back in place), at the cost of the last chunk's rest.
    void Append(const std::uint8_t* data, std::size_t count, bool whole = false);
    void Push(std::uint8_t byte) { Append(&byte, 1); }

    // The first contiguous run of bytes.
    const std::uint8_t* Front() const;
    std::size_t FrontSize() const;
    void Consume(std::size_t count);
    std::vector<std::uint8_t> TakeAll();

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    // The memory the queue holds, in bytes.
    std::size_t Allocated() const { return m_chunks.size() * kChunk; }

private:
    struct Chunk {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t used = 0;
    };
    std::deque<Chunk> m_chunks;
    std::unique_ptr<std::uint8_t[]> m_spare; // the last chunk read, for reuse
    std::size_t m_head = 0;                  // read offset in the first chunk
    std::size_t m_size = 0;
};

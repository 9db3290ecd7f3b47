#include "ByteQueue.h"

#include <algorithm>
#include <cstring>

void ByteQueue::Append(const std::uint8_t* data, std::size_t count, bool whole) {
    while (count > 0) {
        if (m_chunks.empty() || m_chunks.back().used == kChunk ||
            (whole && kChunk - m_chunks.back().used < count))
            m_chunks.push_back(
                Chunk{m_spare ? std::move(m_spare)
                              : std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kChunk])});
        Chunk& last = m_chunks.back();
        const std::size_t n = std::min(count, kChunk - last.used);
        std::memcpy(last.bytes.get() + last.used, data, n);
        last.used += n;
        m_size += n;
        data += n;
        count -= n;
    }
}

const std::uint8_t* ByteQueue::Front() const {
    return m_chunks.empty() ? nullptr : m_chunks.front().bytes.get() + m_head;
}

std::size_t ByteQueue::FrontSize() const {
    return m_chunks.empty() ? 0 : m_chunks.front().used - m_head;
}

void ByteQueue::Consume(std::size_t count) {
    while (count > 0 && !m_chunks.empty()) {
        const std::size_t n = std::min(count, FrontSize());
        m_head += n;
        m_size -= n;
        count -= n;
        if (m_head == m_chunks.front().used) {
            if (!m_spare)
                m_spare = std::move(m_chunks.front().bytes);
            m_chunks.pop_front();
            m_head = 0;
        }
    }
    // The deque's own map stays: shrinking an empty deque builds a new one
    // (a map and a node) on every emptied queue, and what a full backlog
    // grows it to is a few dozen pointers.
}

std::vector<std::uint8_t> ByteQueue::TakeAll() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_size);
    while (!Empty()) {
        bytes.insert(bytes.end(), Front(), Front() + FrontSize());
        Consume(FrontSize());
    }
    return bytes;
}

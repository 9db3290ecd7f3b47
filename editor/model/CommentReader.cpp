/*
 * Reads the map comment: a 16-bit length and then its bytes. A short input returns false before
 * the map is touched.
 */
#include "CommentReader.h"

#include <algorithm>
#include <cstring>

bool ReadComment(ByteReader& in, MapState& map) {
    std::uint16_t length = 0;
    std::span<const std::uint8_t> bytes;
    if (!in.U16(length) || !in.Bytes(length, bytes))
        return false;
    const std::size_t kept = std::min<std::size_t>(length, kCommentSize);
    std::memcpy(map.m_szComment.data(), bytes.data(), kept);
    // The last slot is always zeroed, so a comment of kCommentSize bytes loses its final byte.
    map.m_szComment[kCommentSize - 1] = '\0';
    return true;
}

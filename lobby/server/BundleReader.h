#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CPacket;

// Cuts one client's byte stream into bundles and packets. Bytes may arrive
// in any pieces; only the incomplete tail (less than one packet and maybe a
// count byte) is kept between calls, so a client can never make it grow.
class BundleReader {
public:
    // `handle` gets every complete packet, wrapped in its catalogue class and
    // not yet validated; it answers false to stop reading this stream.
    // Feed answers false when the stream is malformed (an empty packet in a
    // bundle); the stream is then unusable.
    bool Feed(const std::uint8_t* data, std::size_t size,
              const std::function<bool(const CPacket&)>& handle);

    std::size_t Buffered() const { return m_tail.size(); }

private:
    std::vector<std::uint8_t> m_tail;
    unsigned m_packetsToDo = 0;
    bool m_broken = false;
};

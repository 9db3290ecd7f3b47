/*
 * Implements the packet buffer. A building constructor calls Allocate, then Begin, then the Put
 * methods in field order; each Put appends at m_position and raises the length byte. The offset
 * readers and writers check every access against GetSize, the header plus the length byte's count.
 * TextLength finds a text's NUL inside that range, so subclasses can place the fields after a text
 * and check lengths.
 */
#include "net/Packet.h"

#include "log/Log.h"
#include "net/Limits.h"

#include <cstring>
#include <new>

// A null pointer is logged and kept, so the getters answer their neutral values and GetSize is 0.
CPacket::CPacket(std::uint8_t* bytes) : m_buffer(bytes), m_status(kWrapping) {
    if (!bytes)
        LogLine("Fehler: Packet.Konstruktor Null Pointer Exception.");
}

void CPacket::CopyTo(std::uint8_t* destination) const {
    if (m_buffer && destination)
        std::memcpy(destination, m_buffer, GetSize());
}

void CPacket::Log() const {
    LogLine("Status: Packet.Log %s Typ:%u Länge:%u Status:0x%08x Position:%lu MaxSize:%lu.",
            GetClassName(), GetType(), GetLength(), m_status,
            static_cast<unsigned long>(m_position), static_cast<unsigned long>(m_capacity));
    if (m_buffer)
        HexDump("Status: Packet.Log ", m_buffer + 2, GetLength());
}

bool CPacket::Allocate(std::size_t payload) {
    std::size_t size = payload + 2;
    // Capacity is exactly the payload plus the two header bytes. On failure the buffer stays as it
    // was (null in a building constructor), so Begin and every Put then write nothing.
    m_owned.reset(new (std::nothrow) std::uint8_t[size]);
    if (!m_owned)
        return false;
    m_buffer = m_owned.get();
    m_capacity = static_cast<std::uint32_t>(size);
    return true;
}

void CPacket::Begin(std::uint8_t type) {
    // Must follow Allocate: it restarts writing just past the header, with a length of 0.
    m_status = kOwning;
    m_position = 2;
    if (!m_buffer)
        return;
    m_buffer[0] = type;
    m_buffer[1] = 0;
}

void CPacket::PutBytes(const void* data, std::size_t count) {
    // A write that would pass the capacity is dropped whole, never cut, so the length byte counts
    // only bytes actually written.
    if (count == 0 || !data || !m_buffer || m_position + count > m_capacity)
        return;
    std::memcpy(m_buffer + m_position, data, count);
    m_position += static_cast<std::uint32_t>(count);
    m_buffer[1] = static_cast<std::uint8_t>(m_buffer[1] + count);
}

void CPacket::PutByte(std::uint8_t value) {
    PutBytes(&value, 1);
}

void CPacket::PutWord(std::uint16_t value) {
    // Little-endian: 0x1234 is written as 0x34, then 0x12.
    std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value),
                             static_cast<std::uint8_t>(value >> 8)};
    PutBytes(bytes, 2);
}

void CPacket::PutDword(std::uint32_t value) {
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    PutBytes(bytes, 4);
}

void CPacket::PutString(const char* text) {
    // A null text, or one that does not fit with its NUL, is written as a lone NUL. With 3 bytes
    // left, "abc" needs 4 and becomes one 0 byte.
    std::size_t size = text ? std::strlen(text) + 1 : 1;
    if (text && m_position + size <= m_capacity)
        PutBytes(text, size);
    else
        PutByte(0);
}

std::uint8_t CPacket::ByteAt(std::size_t offset) const {
    return Holds(offset, 1) ? m_buffer[offset] : 0;
}

std::uint16_t CPacket::WordAt(std::size_t offset) const {
    if (!Holds(offset, 2))
        return 0;
    return static_cast<std::uint16_t>(m_buffer[offset] | m_buffer[offset + 1] << 8);
}

std::uint32_t CPacket::DwordAt(std::size_t offset) const {
    if (!Holds(offset, 4))
        return 0;
    std::uint32_t value = 0;
    // Assembles from the last byte down, so bytes 04 03 02 01 read as 0x01020304.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | m_buffer[offset + i];
    return value;
}

const char* CPacket::TextAt(std::size_t offset) const {
    // A text without its NUL inside the packet is answered as empty, so no
    // caller can read past the packet.
    if (TextLength(offset) < 0)
        return "";
    return reinterpret_cast<const char*>(m_buffer + offset);
}

void CPacket::SetByteAt(std::size_t offset, std::uint8_t value) {
    if (Holds(offset, 1))
        m_buffer[offset] = value;
}

void CPacket::SetWordAt(std::size_t offset, std::uint16_t value) {
    if (!Holds(offset, 2))
        return;
    m_buffer[offset] = static_cast<std::uint8_t>(value);
    m_buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void CPacket::SetDwordAt(std::size_t offset, std::uint32_t value) {
    if (!Holds(offset, 4))
        return;
    for (int i = 0; i < 4; ++i)
        m_buffer[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool CPacket::ClientOk(std::size_t offset) const {
    return Holds(offset, 2) && WordAt(offset) < limits::kClientNumberEnd;
}

long CPacket::TextLength(std::size_t offset) const {
    if (!m_buffer || offset >= GetSize())
        return -1;
    // Searches only up to the packet's end; "ab" and its NUL at offset 4 give 2.
    const void* end = std::memchr(m_buffer + offset, 0, GetSize() - offset);
    if (!end)
        return -1;
    return static_cast<const std::uint8_t*>(end) - (m_buffer + offset);
}

std::size_t WrittenTextSize(const char* text, std::size_t limit) {
    if (!text)
        return 1;
    std::size_t length = std::strlen(text);
    // Matches what PutString later writes, so the allocation fits exactly: "abc" takes 4 bytes, an
    // over-long text takes 1.
    return length > limit ? 1 : length + 1;
}

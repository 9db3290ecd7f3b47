/*
 * Holds one large transfer in a heap block and registers each live object under a nonzero 32-bit
 * handle, so that a CPacketHugeReady can name it and FromHandle can find it until the destructor
 * unregisters it. A receiver calls Set with the announced length, then Add for each chunk, which
 * advances m_offset until it reaches m_length. A sender calls Begin, writes with the Put methods,
 * which advance m_cursor, and then calls Send, which ships only the bytes written. ReadWord and
 * ReadString walk the same cursor over a received block, and SaveAs writes the whole announced
 * length to a plain file name that IsSafeFileName has checked.
 */
#include "net/HugeData.h"

#include "log/Log.h"
#include "net/Bundle.h"
#include "net/HugePackets.h"
#include "net/Limits.h"
#include "net/PacketType.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <unistd.h>
#include <unordered_map>

namespace {

// Handles name live transfers for CPacketHugeReady; 0 is never a handle.
std::mutex g_handleMutex;
// The map is function-local and built on first use; every access to it in this file holds
// g_handleMutex.
std::unordered_map<std::uint32_t, HugeData*>& Handles() {
    static std::unordered_map<std::uint32_t, HugeData*> handles;
    return handles;
}
std::atomic<std::uint32_t> g_nextHandle{1};

// Used only for the log line: the low 32 bits of the block's address, printed as 0x%08x.
std::uint32_t Low32(const void* address) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

// Loops because write may store fewer bytes than asked for; a call interrupted by a signal is
// retried, while an error or a zero-byte write ends with false.
bool WriteWhole(int file, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

HugeData::HugeData() {
    std::lock_guard lock(g_handleMutex);
    // Takes the next counter value and skips 0 and any value still held, so even after the counter
    // wraps past 0xFFFFFFFF a new object never shares a handle with a live one.
    do
        m_handle = g_nextHandle++;
    while (m_handle == 0 || Handles().count(m_handle));
    Handles()[m_handle] = this;
}

HugeData::~HugeData() {
    std::lock_guard lock(g_handleMutex);
    Handles().erase(m_handle);
}

HugeData* HugeData::FromHandle(std::uint32_t handle) {
    std::lock_guard lock(g_handleMutex);
    auto found = Handles().find(handle);
    return found == Handles().end() ? nullptr : found->second;
}

// Drops the block and zeroes every counter but keeps the name and the handle; the handle stays
// registered, so the same object can carry the next transfer.
void HugeData::Reset() {
    m_block.reset();
    m_cursor = 0;
    m_sender = 0;
    m_kind = 0;
    m_length = 0;
    m_offset = 0;
}

void HugeData::Allocate(std::uint32_t length) {
    // A refused length leaves m_block null while the callers still record the length, so every
    // later Add and Put finds no memory and the transfer cannot complete.
    if (length > limits::kMaxHugeTransfer) {
        LogLine("Fehler: HugeData.Set Zu viele Daten angekündigt (%lu Bytes).",
                static_cast<unsigned long>(length));
        return;
    }
    // With nothrow, a failed allocation also leaves m_block null instead of throwing. A zero
    // length still gets one byte, so m_block is non-null and Add(0, ...) can report completion.
    m_block.reset(new (std::nothrow) std::uint8_t[length ? length : 1]);
}

void HugeData::Begin(std::uint16_t sender, std::uint32_t kind, std::uint32_t length) {
    Reset();
    // Unlike Set, Begin clears the previous name; Send never uses it.
    m_name.clear();
    Allocate(length);
    m_sender = sender;
    m_kind = kind;
    m_length = length;
}

void HugeData::Set(std::uint16_t sender, std::uint32_t kind, std::uint32_t length,
                   const char* name) {
    // A block that is still held means a transfer was begun and never reset; its data is logged as
    // lost and discarded.
    if (m_block) {
        LogLine("Fehler: HugeData.Set Es war schon ein Packet im Aufbau.");
        m_block.reset();
    }
    Reset();
    Allocate(length);
    m_sender = sender;
    m_kind = kind;
    m_length = length;
    m_name = name ? name : "";
}

int HugeData::Add(std::size_t count, const void* data) {
    if (m_kind == kHugeNone) {
        LogLine("Fehler: HugeData.Add Kein Packet im Aufbau.");
        return 0;
    }
    // With length 600 and offset 502, a chunk of 98 completes the transfer, while a chunk of 251
    // is refused and leaves the offset unchanged.
    if (m_offset + count > m_length) {
        LogLine("Fehler: HugeData.Add Zu viel Data für das Packet im Aufbau.");
        return 0;
    }
    if (!m_block) {
        LogLine("Fehler: HugeData.Add Kein Speicher für Packet im Aufbau.");
        return 0;
    }
    // A null data pointer still advances the offset and leaves those bytes unwritten.
    if (count > 0 && data)
        std::memcpy(m_block.get() + m_offset, data, count);
    m_offset += static_cast<std::uint32_t>(count);
    // Answers 1 only for the chunk that reaches m_length exactly; every earlier chunk answers 0.
    return m_offset == m_length ? 1 : 0;
}

void HugeData::PutByte(std::uint8_t value) {
    // The Put methods write at m_cursor and silently drop any value that would pass m_length.
    if (Fits(1))
        m_block[m_cursor++] = value;
}

void HugeData::PutWord(std::uint16_t value) {
    if (!Fits(2))
        return;
    // Little-endian: the low byte is written first.
    m_block[m_cursor++] = static_cast<std::uint8_t>(value);
    m_block[m_cursor++] = static_cast<std::uint8_t>(value >> 8);
}

void HugeData::PutString(const char* text) {
    // The size counts the terminating NUL. A null text, or one that does not fit entirely, is
    // replaced by a single 0 byte, so it is written empty.
    std::size_t size = text ? std::strlen(text) + 1 : 1;
    if (text && Fits(size)) {
        std::memcpy(m_block.get() + m_cursor, text, size);
        m_cursor += size;
    } else {
        PutByte(0);
    }
}

std::uint16_t HugeData::ReadWord() {
    if (!Fits(2))
        return 0;
    std::uint16_t value =
        static_cast<std::uint16_t>(m_block[m_cursor] | m_block[m_cursor + 1] << 8);
    m_cursor += 2;
    return value;
}

const char* HugeData::ReadString() {
    if (!m_block || m_cursor >= m_length)
        return nullptr;
    // The search stops at m_length, so a string with no NUL inside the block gives null and leaves
    // the cursor unchanged.
    const void* end = std::memchr(m_block.get() + m_cursor, 0, m_length - m_cursor);
    if (!end)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(m_block.get() + m_cursor);
    // Moves past the NUL: "ab\0" at cursor 4 returns a pointer into the block and leaves the
    // cursor at 7. The pointer is valid only as long as the block.
    m_cursor = static_cast<const std::uint8_t*>(end) - m_block.get() + 1;
    return text;
}

void HugeData::Send(Bundle& bundle) {
    // A transfer of kind kHugeFile is refused here.
    if (m_kind == kHugeFile) {
        LogLine("Fehler: HugeData.Konstruktor Falscher Typ.");
        return;
    }
    // The returned lock object lives until the end of the method, so it covers the start packet,
    // every chunk and SendIt.
    auto lock = bundle.Lock();
    // Only the bytes written by the Put methods go out, not the whole allocated length.
    auto filled = static_cast<std::uint32_t>(m_cursor);
    bundle.PutPacket(CPacketHugeStart(m_sender, m_kind, filled, ""));
    // Here m_offset serves as the chunk position: 600 filled bytes go out as chunks of 251, 251
    // and 98, and the offset is set back to 0 afterwards.
    for (m_offset = 0; m_offset < filled;) {
        std::uint32_t count = filled - m_offset;
        if (count > limits::kMaxHugeChunk)
            count = limits::kMaxHugeChunk;
        bundle.PutPacket(CPacketHuge(m_sender, m_block.get() + m_offset, count));
        m_offset += count;
    }
    bundle.SendIt();
    m_offset = 0;
}

int HugeData::SaveAs(const char* name) {
    if (!name)
        name = m_name.c_str();
    // Without a block, no file is opened here and 0 is answered.
    if (!m_block) {
        NUVMisc::SaveMemoryBlockAs(name, nullptr, 0);
        return 0;
    }
    if (!IsSafeFileName(name)) {
        LogLine("Fehler: HugeData.SaveAs Unzulässiger Dateiname.");
        return 0;
    }
    // O_NOFOLLOW: a link planted under that name must not redirect the write
    // to a file outside the folder.
    int file = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        return 0;
    // Writes the announced length m_length, not only the bytes received so far.
    bool written = WriteWhole(file, m_block.get(), m_length);
    ::close(file);
    return written ? 1 : 0;
}

void HugeData::Log() const {
    LogLine("Status: HugeData.Log Sender:%u Type:%lu Length:%u Offset:%u Pointer:0x%08x Name:%s.",
            m_sender, static_cast<unsigned long>(m_kind), m_length, m_offset, Low32(m_block.get()),
            m_name.c_str());
}

bool IsSafeFileName(const char* name) {
    if (!name || name[0] == '\0' || name[0] == '.')
        return false;
    std::size_t length = std::strlen(name);
    if (length > limits::kMaxSaveNameLength)
        return false;
    // Bytes 128 and above pass the check, so names in multibyte encodings are accepted.
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

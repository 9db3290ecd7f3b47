#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Bundle;

// One large transfer: a block of up to limits::kMaxHugeTransfer bytes that
// travels as a CPacketHugeStart and CPacketHuge chunks of at most 251 bytes.
//
// Receiving: Set on the start packet, Add for every chunk until Add answers
// 1; the socket then hands a CPacketHugeReady naming this object (by its
// 32-bit handle) to its packet handlers and resets it. Sending: Begin, fill
// with the writer, Send.
class HugeData {
public:
    HugeData();
    ~HugeData();
    HugeData(const HugeData&) = delete;
    HugeData& operator=(const HugeData&) = delete;

    // The object a CPacketHugeReady names, or null when it no longer exists.
    static HugeData* FromHandle(std::uint32_t handle);
    std::uint32_t GetHandle() const { return m_handle; }

    void Reset();
    // Sending side: an empty block of `length` bytes to fill.
    void Begin(std::uint16_t sender, std::uint32_t kind, std::uint32_t length);
    // Receiving side, for a CPacketHugeStart. An announced length above
    // limits::kMaxHugeTransfer allocates nothing, so the transfer never
    // completes.
    void Set(std::uint16_t sender, std::uint32_t kind, std::uint32_t length, const char* name);
    // One received chunk; 1 exactly when the transfer is now complete.
    int Add(std::size_t count, const void* data);

    void PutByte(std::uint8_t value);
    void PutWord(std::uint16_t value);
    void PutString(const char* text);
    std::uint16_t ReadWord();
    // The text at the cursor, or null when it does not end inside the block.
    const char* ReadString();

    // Queues the filled part of the block on the bundle and sends it.
    void Send(Bundle& bundle);
    // Stores the block as a file in the current folder; a null name means
    // the transfer's name. Only a plain file name is accepted (see
    // IsSafeFileName). Answers 1 when the file was written.
    int SaveAs(const char* name);
    void Log() const;

    std::uint16_t GetSender() const { return m_sender; }
    std::uint32_t GetKind() const { return m_kind; }
    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetOffset() const { return m_offset; }
    const char* GetName() const { return m_name.c_str(); }
    const std::uint8_t* GetBlock() const { return m_block.get(); }
    // Bytes written by the Put operations.
    std::size_t GetFilled() const { return m_cursor; }

private:
    bool Fits(std::size_t count) const { return m_block && m_cursor + count <= m_length; }
    void Allocate(std::uint32_t length);

    std::unique_ptr<std::uint8_t[]> m_block;
    std::size_t m_cursor = 0;
    std::uint16_t m_sender = 0;
    std::uint32_t m_kind = 0;
    std::uint32_t m_length = 0;
    std::uint32_t m_offset = 0;
    std::string m_name;
    std::uint32_t m_handle;
};

// A name that a peer chose may be stored only when it is one plain file
// name: not empty, at most limits::kMaxSaveNameLength bytes, no folder
// separator ('/' or '\\'), no drive (':'), no control character, and not
// beginning with '.' (which also rules out "." and "..", and hidden files).
bool IsSafeFileName(const char* name);

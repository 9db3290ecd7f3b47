#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One protocol packet: type byte, payload length byte, at most 253 payload
// bytes, little-endian fields, NUL-terminated texts.
//
// A packet either wraps received bytes in place (never copies; it must not
// outlive the call that hands it out) or owns a buffer it was built in. The
// typed getters and setters are virtual: every class answers the fields of
// its own layout and inherits a neutral answer (0, empty text, null) for the
// rest. Every read and write is checked against the packet's length, so a
// getter never reads past the packet even when called on an invalid one.
class CPacket {
public:
    static constexpr std::uint32_t kWrapping = 0x1;
    static constexpr std::uint32_t kOwning = 0x2;

    CPacket() = default;
    // Wraps received bytes; the bytes must hold the whole packet (header and
    // length-byte payload).
    explicit CPacket(std::uint8_t* bytes);
    virtual ~CPacket() = default;
    CPacket(const CPacket&) = delete;
    CPacket& operator=(const CPacket&) = delete;

    std::uint8_t GetType() const { return m_buffer ? m_buffer[0] : 0; }
    unsigned GetLength() const { return m_buffer ? m_buffer[1] : 0u; }
    // Header plus payload, the bytes that go on the wire.
    std::size_t GetSize() const { return m_buffer ? GetLength() + 2u : 0u; }
    const std::uint8_t* GetBuffer() const { return m_buffer; }
    std::uint32_t GetStatus() const { return m_status; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetCapacity() const { return m_capacity; }

    // Typed getters (neutral in the base).
    virtual std::uint8_t GetActionType() const { return 0; }
    virtual std::uint8_t GetGameType() const { return 0; }
    virtual std::uint8_t GetReservedByte() const { return 0; }
    virtual std::uint8_t GetAwayFlags() const { return 0; }
    virtual std::uint8_t GetDeniedReason() const { return 0; }
    virtual std::uint8_t GetSelectFlags() const { return 0; }
    virtual std::uint16_t GetClientNumber() const { return 0; }
    virtual std::uint16_t GetReceiverNumber() const { return 0; }
    virtual std::uint16_t GetGameNumber() const { return 0; }
    virtual std::uint16_t GetReservedWord() const { return 0; }
    virtual std::uint16_t GetAssignedNumber() const { return 0; }
    virtual std::uint16_t GetInitWord() const { return 0; }
    virtual std::uint16_t GetMaxPlayers() const { return 0; }
    virtual std::uint16_t GetBuddyNumber() const { return 0; }
    virtual std::uint32_t GetInitValueB() const { return 0; }
    virtual std::uint32_t GetId() const { return 0; }
    virtual std::uint32_t GetActionValue() const { return 0; }
    virtual std::uint32_t GetVersion() const { return 0; }
    virtual std::uint32_t GetInitValueA() const { return 0; }
    virtual std::uint32_t GetStatusFlags() const { return 0; }
    virtual std::uint32_t GetPingValue() const { return 0; }
    virtual std::uint32_t GetDataKind() const { return 0; }
    virtual std::uint32_t GetDataLength() const { return 0; }
    virtual const char* GetMessageText() const { return ""; }
    virtual const char* GetName() const { return ""; }
    virtual const char* GetIdString() const { return ""; }
    virtual const char* GetPassword() const { return ""; }
    virtual const char* GetParameter() const { return ""; }
    virtual const char* GetActionText() const { return ""; }
    // The carried bytes, or (CPacketHugeReady) the transfer it names.
    virtual const void* GetData() const { return nullptr; }

    // Setters of the fixed-width fields; they write in place and do nothing
    // where the class has no such field.
    virtual void SetActionType(std::uint8_t) {}
    virtual void SetGameType(std::uint8_t) {}
    virtual void SetReservedByte(std::uint8_t) {}
    virtual void SetAwayFlags(std::uint8_t) {}
    virtual void SetDeniedReason(std::uint8_t) {}
    virtual void SetSelectFlags(std::uint8_t) {}
    virtual void SetClientNumber(std::uint16_t) {}
    virtual void SetReceiverNumber(std::uint16_t) {}
    virtual void SetGameNumber(std::uint16_t) {}
    virtual void SetReservedWord(std::uint16_t) {}
    virtual void SetAssignedNumber(std::uint16_t) {}
    virtual void SetInitWord(std::uint16_t) {}
    virtual void SetMaxPlayers(std::uint16_t) {}
    virtual void SetBuddyNumber(std::uint16_t) {}
    virtual void SetInitValueB(std::uint32_t) {}
    virtual void SetId(std::uint32_t) {}
    virtual void SetActionValue(std::uint32_t) {}
    virtual void SetVersion(std::uint32_t) {}
    virtual void SetInitValueA(std::uint32_t) {}
    virtual void SetStatusFlags(std::uint32_t) {}
    virtual void SetPingValue(std::uint32_t) {}
    virtual void SetDataKind(std::uint32_t) {}

    // Copies header plus payload (length + 2 bytes).
    void CopyTo(std::uint8_t* destination) const;
    virtual int IsValid() const { return 1; }
    virtual const char* GetClassName() const { return "CPacket"; }

    void Log() const;

protected:
    // Building: owns a buffer of exactly header + payload bytes.
    bool Allocate(std::size_t payload);
    void Begin(std::uint8_t type);
    void PutByte(std::uint8_t value);
    void PutWord(std::uint16_t value);
    void PutDword(std::uint32_t value);
    void PutBytes(const void* data, std::size_t count);
    void PutString(const char* text);

    // Checked reads and writes at a packet offset (header included); a field
    // that does not lie inside the packet reads as 0 and is not written.
    std::uint8_t ByteAt(std::size_t offset) const;
    std::uint16_t WordAt(std::size_t offset) const;
    std::uint32_t DwordAt(std::size_t offset) const;
    const char* TextAt(std::size_t offset) const;
    void SetByteAt(std::size_t offset, std::uint8_t value);
    void SetWordAt(std::size_t offset, std::uint16_t value);
    void SetDwordAt(std::size_t offset, std::uint32_t value);

    // Validity helpers.
    bool TypeIs(std::uint8_t type) const { return m_buffer && m_buffer[0] == type; }
    bool ClientOk(std::size_t offset) const;
    // Length of the text at offset up to its NUL inside the payload, or -1
    // when it has none there.
    long TextLength(std::size_t offset) const;

private:
    bool Holds(std::size_t offset, std::size_t width) const {
        return m_buffer && offset + width <= GetSize();
    }

    std::uint8_t* m_buffer = nullptr;
    std::unique_ptr<std::uint8_t[]> m_owned;
    std::uint32_t m_status = 0;
    std::uint32_t m_position = 2;
    std::uint32_t m_capacity = 0;
};

// Length a text occupies when a building constructor writes it: its
// characters and NUL, or a lone NUL when it is null or longer than `limit`.
std::size_t WrittenTextSize(const char* text, std::size_t limit);

#pragma once

#include "net/Packet.h"
#include "net/PacketType.h"

class HugeData;

// The packets of a large transfer (see HugeData).

// Opens a transfer: sender, kind, total length, name.
class CPacketHugeStart : public CPacket {
public:
    explicit CPacketHugeStart(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketHugeStart(std::uint16_t client, std::uint32_t kind, std::uint32_t total,
                     const char* name);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint32_t GetDataKind() const override { return DwordAt(4); }
    std::uint32_t GetDataLength() const override { return DwordAt(8); }
    const char* GetName() const override { return TextAt(12); }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    void SetDataKind(std::uint32_t v) override { SetDwordAt(4, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketHugeStart"; }
};

// One chunk of at most 251 data bytes.
class CPacketHuge : public CPacket {
public:
    explicit CPacketHuge(std::uint8_t* bytes) : CPacket(bytes) {}
    CPacketHuge(std::uint16_t client, const void* data, std::size_t count);
    std::uint16_t GetClientNumber() const override { return WordAt(2); }
    std::uint32_t GetDataLength() const override { return GetLength() >= 2 ? GetLength() - 2 : 0; }
    const void* GetData() const override { return GetBuffer() ? GetBuffer() + 4 : nullptr; }
    void SetClientNumber(std::uint16_t v) override { SetWordAt(2, v); }
    int IsValid() const override;
    const char* GetClassName() const override { return "CPacketHuge"; }
};

// Never on the wire: hands a completed transfer to the packet handlers. It
// carries a 32-bit handle that names the HugeData (a pointer does not fit in
// 32 bits); GetData answers the transfer itself, or null once it is gone.
class CPacketHugeReady : public CPacket {
public:
    explicit CPacketHugeReady(std::uint8_t* bytes) : CPacket(bytes) {}
    explicit CPacketHugeReady(std::uint32_t reference);
    std::uint32_t GetReference() const { return DwordAt(2); }
    const void* GetData() const override;
    HugeData* GetTransfer() const;
    int IsValid() const override { return TypeIs(kPacketHugeReady) && GetReference() != 0; }
    const char* GetClassName() const override { return "CPacketHugeReady"; }
};

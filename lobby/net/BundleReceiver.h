#pragma once

#include "net/Limits.h"

#include <cstddef>
#include <cstdint>

class CPacket;

// What the receiver hands packets to.
class PacketReceiver {
public:
    virtual ~PacketReceiver() = default;
    // 1 when the packet was handled properly; 0 stops the received data.
    virtual int PacketProc(CPacket& packet) = 0;
    // Written after an invalid packet, for the diagnosis.
    virtual void Log() = 0;
};

// Where the receiver reports what it meets on the stream. Each owner writes
// the lines its own log needs and nothing else: by default nothing at all.
class ReceiveLog {
public:
    virtual ~ReceiveLog() = default;
    // A position that can no longer be right was repaired before a read.
    virtual void Overflow(const char* /*which*/, unsigned /*value*/) {}
    // `count` bytes arrived behind `position` bytes still waiting (logging only).
    virtual void Appended(std::size_t /*count*/, unsigned /*position*/) {}
    // The packet at `position` is not complete yet; the next read goes on.
    virtual void Incomplete(unsigned /*position*/, unsigned /*length*/, unsigned /*total*/) {}
    virtual void EmptyPacket() {}
    virtual void InvalidPacket(CPacket& /*packet*/, PacketReceiver& /*receiver*/) {}
    virtual void NotHandled(unsigned /*type*/) {}
    // A packet was handled (logging only).
    virtual void Handled(unsigned /*type*/) {}
};

// The client's lines in "log.txt", word for word.
class SocketReceiveLog : public ReceiveLog {
public:
    void Overflow(const char* which, unsigned value) override;
    void Appended(std::size_t count, unsigned position) override;
    void Incomplete(unsigned position, unsigned length, unsigned total) override;
    void EmptyPacket() override;
    void InvalidPacket(CPacket& packet, PacketReceiver& receiver) override;
    void NotHandled(unsigned type) override;
    void Handled(unsigned type) override;
};

// The receiving side of one connection, independent of the transport: the
// fixed receive buffer and the routine that cuts the byte stream into
// bundles and packets, wraps each packet in place, validates it and hands
// it on. Bytes go into Space() and are announced with Process(); a bundle or
// a packet may span any number of calls, and only the unfinished packet is
// kept (moved to the buffer start) between them.
//
// The client's Socket::GetIt reads into it from its socket; the server gives
// each connection one (its event loop reads into Space()); tests and fuzzers
// feed it bytes the same way. The owner chooses what a packet the protocol
// does not allow does: the client skips it and goes on with the bundle, the
// server closes that connection (the receiver then takes nothing more).
class BundleReceiver {
public:
    enum class OnInvalid { Skip, Close };

    // `log` must outlive the receiver; null means the client's log lines.
    explicit BundleReceiver(OnInvalid onInvalid = OnInvalid::Skip, ReceiveLog* log = nullptr);
    BundleReceiver(const BundleReceiver&) = delete;
    BundleReceiver& operator=(const BundleReceiver&) = delete;

    void Reset();
    // Repairs positions that can no longer be right before a read.
    void CheckOverflow();
    std::uint8_t* Space() { return m_buffer + m_inLength; }
    std::size_t SpaceSize() const { return limits::kReceiveBuffer - m_inLength; }
    // `count` new bytes were written to Space(). Answers false once the
    // stream is closed (OnInvalid::Close met a packet it refuses).
    bool Process(std::size_t count, PacketReceiver& receiver, bool logging);
    // Copies `size` bytes in through Space() and processes them, in as many
    // rounds as the buffer needs.
    bool Feed(const std::uint8_t* data, std::size_t size, PacketReceiver& receiver, bool logging);
    bool IsClosed() const { return m_closed; }

    std::uint16_t GetInPosition() const { return m_inPosition; }
    std::uint16_t GetInLength() const { return m_inLength; }
    std::uint16_t GetPacketsToDo() const { return m_packetsToDo; }
    const std::uint8_t* GetBuffer() const { return m_buffer; }

private:
    // Answers false when processing stops.
    bool ProcessPacket(PacketReceiver& receiver, bool logging);
    bool Refuse();
    void KeepIncomplete();

    OnInvalid m_onInvalid;
    ReceiveLog* m_log;
    bool m_closed = false;
    std::uint8_t m_buffer[limits::kReceiveBuffer];
    std::uint8_t* m_current = m_buffer;
    std::uint16_t m_inPosition = 0;
    std::uint16_t m_inLength = 0;
    std::uint16_t m_packetsToDo = 0;
};

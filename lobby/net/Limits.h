#pragma once

#include <cstddef>
#include <cstdint>

// Every size limit of the lobby protocol and of this library, with the reason
// it exists. Client and server both build on these; change one only together
// with every peer that speaks the protocol.
namespace limits {

// --- Packets -----------------------------------------------------------------

// Type byte + length byte.
inline constexpr std::size_t kPacketHeader = 2;
// The length byte counts the payload only; 253 keeps a whole packet, header
// included, within 255 bytes.
inline constexpr std::size_t kMaxPayload = 253;
inline constexpr std::size_t kMaxPacket = kPacketHeader + kMaxPayload;

// Client numbers are 16-bit words below 400; 0 is the server or nobody.
inline constexpr std::uint16_t kClientNumberEnd = 400;
inline constexpr std::uint16_t kFirstClientNumber = 1;
inline constexpr std::uint16_t kLastClientNumber = kClientNumberEnd - 1;

// Longest texts the building constructors write; anything longer is sent
// empty. Each is kMaxPayload minus the fixed fields and the text's own NUL.
inline constexpr std::size_t kMaxIdString = 246;       // CPacketID: word + dword + NUL
inline constexpr std::size_t kMaxMessageText = 250;    // CPacketMessage: word + NUL
inline constexpr std::size_t kMaxPrivateText = 248;    // CPacketPrivateMessage: 2 words + NUL
inline constexpr std::size_t kMaxHugeName = 242;       // CPacketHugeStart: word + 2 dwords + NUL
inline constexpr std::size_t kMaxGameTexts = 244;      // CPacketCreateGame: name + password
inline constexpr std::size_t kMaxSelectPassword = 247; // CPacketGameSelect: 2 words + byte + NUL
// Data bytes of one CPacketHuge chunk: kMaxPayload minus the sender word.
inline constexpr std::size_t kMaxHugeChunk = 251;

// --- Bundles -----------------------------------------------------------------

// The receive buffer and the bundle being built are both fixed at this size;
// a received bundle never needs more than this at once, because only the
// packet being completed is kept between two reads.
inline constexpr std::size_t kReceiveBuffer = 16384;
inline constexpr std::size_t kBundleBuffer = 16384;
// A packet goes into the bundle only while the bundle stays this far below
// its size, so that the CPacketNotify that closes an overflowing bundle
// always fits.
inline constexpr std::size_t kBundleReserve = 32;
// The count byte of a bundle.
inline constexpr std::size_t kMaxPacketsPerBundle = 255;
// Packets a bundle takes before the rest waits in the pending list. One
// place of the count byte stays free for the CPacketNotify that closes an
// overflowing bundle, so a peer sees at most 254 packets before it.
inline constexpr std::size_t kMaxPlainPacketsPerBundle = kMaxPacketsPerBundle - 1;

// Packets waiting behind a full bundle for the peer's CPacketConfirm. A peer
// that never confirms must not make us queue without end; beyond this many
// bytes further packets are refused. 4 MiB is hundreds of full bundles, far
// above anything a healthy session queues.
inline constexpr std::size_t kDefaultPendingLimit = 4u * 1024u * 1024u;

// --- Large transfers -----------------------------------------------------------

// The announced length is a 32-bit value from the peer. It is checked against
// this before anything is allocated. Game information texts are a few hundred
// bytes and files a few kilobytes; 1 MiB leaves ample room and keeps a hostile
// announcement from costing more than that.
inline constexpr std::uint32_t kMaxHugeTransfer = 1u * 1024u * 1024u;
// A received file name is one plain file name: no folder, no drive.
inline constexpr std::size_t kMaxSaveNameLength = 200;

// A game's information text becomes its start parameter, which
// CPacketStartGame carries to everyone in one packet: room word, text and
// NUL within kMaxPayload. The lobby does not send a longer text (it tells
// the host instead), and the server refuses a longer transfer.
inline constexpr std::size_t kMaxGameInfoText = kMaxPayload - 3;
// Its kind-10 transfer: the room number (word), the text and its NUL.
inline constexpr std::size_t kMaxGameInfoTransfer = kMaxGameInfoText + 3;

// --- Registries ----------------------------------------------------------------

// Rooms are keyed by the low 8 bits of their number.
inline constexpr std::size_t kRoomKeys = 256;

// --- Protocol --------------------------------------------------------------------

inline constexpr std::uint32_t kProtocolVersion = 31;
inline constexpr std::uint16_t kDefaultPort = 5400;

} // namespace limits

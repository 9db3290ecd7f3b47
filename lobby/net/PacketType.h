#pragma once

#include <cstdint>

// Type bytes of the packet catalogue.
enum PacketType : std::uint8_t {
    kPacketEmpty = 0,
    kPacketInit = 1,
    kPacketJoin = 2,
    kPacketID = 3,
    kPacketPing = 9,
    kPacketHugeStart = 10,
    kPacketHuge = 11,
    kPacketHugeReady = 12,
    kPacketName = 20,
    kPacketMessage = 21,
    kPacketPrivateMessage = 22,
    kPacketServerMessage = 23,
    kPacketStatus = 30,
    kPacketAway = 32,
    kPacketBuddy = 33,
    kPacketRemoveBuddy = 34,
    kPacketCreateGame = 40,
    kPacketPasswordGame = 41,
    kPacketDestroyGame = 42,
    kPacketStartGame = 43,
    kPacketGameSelect = 50,
    kPacketAction = 60,
    kPacketActionString = 61,
    kPacketDenied = 62,
    kPacketNotify = 63,
    kPacketConfirm = 64,
    kPacketUser = 200,
    kPacketUserEx = 201,
    kPacketExit = 255,
};

// Action types of CPacketAction.
enum ActionType : std::uint8_t {
    kActionConfirmedPlayers = 1,
    kActionMaxPlayers = 2,
    kActionGameInfoRequest = 255,
};

// Bit 0 of CPacketGameSelect's select flags: the waiting list instead of a
// place among the players, the only way into a full room, and only into a
// room that keeps one.
inline constexpr std::uint8_t kSelectWaitingList = 0x1;

// Reasons of CPacketDenied.
enum DeniedReason : std::uint8_t {
    kDeniedStarted = 10,
    kDeniedFull = 11,
    kDeniedClosed = 12,
    kDeniedUnknown = 13,
    kDeniedPassword = 14,
};

// Kinds of a large transfer.
enum HugeKind : std::uint32_t {
    kHugeNone = 0,
    kHugeFile = 1,
    kHugeGameInfo = 10,
};

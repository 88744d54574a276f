#pragma once
// The object that the object-layer tests create in their helper server process.
#include <array>
#include <cstdint>

#include "platform/com/member_table.h"

namespace kvn::com::test {

inline constexpr const char* kPeerClsid = "{6A1F3C2E-9B7D-4E51-A0C8-2D4B6E8F1A35}";
inline constexpr const char* kPeerProgId = "KvnTest.Peer";
inline constexpr const char* kClientWindowClass = "KvnComClient";
// The helper writes this file when it enters Hang (path from the environment).
inline constexpr const char* kHangMarkerVariable = "KVN_TEST_HANG_MARKER";

enum PeerIds : DispId { Text = 1, Number = 2, Pid = 3, Hang = 4, AskWindow = 5, Modal = 6 };

// The helper's own window; kEndModal ends a running Modal call and answers the Number that the
// helper's latest object holds at that moment.
inline constexpr const char* kPeerWindowClass = "KvnComPeer";
inline constexpr uint32_t kEndModal = 0x0401;

inline constexpr std::array<Member, 6> kPeerMembers{{
    {"Text", Text, kGetPut, 0},
    {"Number", Number, kGetPut, 0},
    {"Pid", Pid, kMethod, 1},              // [out] the server's process id
    {"Hang", Hang, kMethod, 0},            // never returns
    {"AskWindow", AskWindow, kMethod, 1},  // sends 0x400 with the argument to the client window
    {"Modal", Modal, kMethod, 0},  // runs a modal loop until kEndModal reaches the helper window
}};

}  // namespace kvn::com::test

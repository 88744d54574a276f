#pragma once
// The media writer's object: class SMJS (ProgID "Strandmill.SMJS") and its dispatch interface
// ISMJS, shared by the writer, which serves it, and the player, which calls it by dispatch id.
// Every member returns success, except that the shell registration's methods (RegisterExt,
// RestoreExt, RegisterStartup, RestoreStartup) fail when the desktop's files could not be
// written; properties are 32-bit integers or strings.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/com/member_table.h"

namespace kvn::interfaces::smjs {

inline constexpr std::string_view kClsid = "{E9C5F8F2-7CED-491B-8170-E67442F17366}";
inline constexpr std::string_view kIid = "{FC1E3A88-533D-405E-9AEB-D9D40DAAD523}";
inline constexpr std::string_view kAppId = "{25FAF92E-D5EF-4507-8DB7-39340815CE83}";
inline constexpr std::string_view kLibId = "{74F708FC-B5B6-40B8-B05D-52291A4D951C}";
inline constexpr std::string_view kProgId = "Strandmill.SMJS";
inline constexpr std::string_view kVersionedProgId = "Strandmill.SMJS.1";
inline constexpr std::string_view kClassDescription = "SMJS Class";
inline constexpr std::string_view kTypeLibName = "STRANDMILLLib";
inline constexpr std::string_view kTypeLibDescription = "Strandmill 1.0 Type Library";
inline constexpr std::string_view kTypeLibVersion = "1.0";

// The desktop entry under which the shell registration makes the player the program of file
// types and starts it at login (the id of the entry the install ships).
inline constexpr std::string_view kPlayerDesktopEntryId = "korvane.desktop";

// Dispatch ids of ISMJS.
enum DispIds : kvn::com::DispId {
  FilePath = 1,
  PosBegin = 2,
  PosEnd = 3,
  Rip = 4,
  GetID = 5,  // one [out] 32-bit parameter: the writer's process id
  ID = 6,
  OutFilePath = 7,
  FlagFilePath = 8,
  StatusFilePath = 9,
  action = 10,
  RegisterExt = 11,
  RestoreExt = 12,
  RegisterExtPath = 13,
  Ext = 14,
  Freq = 15,
  RegisterStartup = 16,
  RestoreStartup = 17,
  percentX = 18,
  percentY = 19,
  InsertBitmapPath = 20,
  dxRip = 23,
  dxPushFile = 24,
};

using kvn::com::kGetPut;
using kvn::com::kMethod;

// The members in interface order. "id" names both GetID's parameter and the ID property; a name
// lookup of "id" gives the property.
inline constexpr std::array<kvn::com::Member, 22> kMembers{{
    {"FilePath", FilePath, kGetPut, 0},
    {"PosBegin", PosBegin, kGetPut, 0},
    {"PosEnd", PosEnd, kGetPut, 0},
    {"Rip", Rip, kMethod, 0},
    {"GetID", GetID, kMethod, 1},
    {"ID", ID, kGetPut, 0},
    {"OutFilePath", OutFilePath, kGetPut, 0},
    {"FlagFilePath", FlagFilePath, kGetPut, 0},
    {"StatusFilePath", StatusFilePath, kGetPut, 0},
    {"action", action, kGetPut, 0},
    {"RegisterExt", RegisterExt, kMethod, 0},
    {"RestoreExt", RestoreExt, kMethod, 0},
    {"RegisterExtPath", RegisterExtPath, kGetPut, 0},
    {"Ext", Ext, kGetPut, 0},
    {"Freq", Freq, kGetPut, 0},
    {"RegisterStartup", RegisterStartup, kMethod, 0},
    {"RestoreStartup", RestoreStartup, kMethod, 0},
    {"percentX", percentX, kGetPut, 0},
    {"percentY", percentY, kGetPut, 0},
    {"InsertBitmapPath", InsertBitmapPath, kGetPut, 0},
    {"dxRip", dxRip, kMethod, 0},
    {"dxPushFile", dxPushFile, kMethod, 0},
}};

// SmjsAction: the editing jobs that dxRip runs, by the value of the object's `action` property.
enum class SmjsAction : int32_t {
  smjs_image = 1,
  smjs_audio = 2,
  smjs_video = 3,
  smjs_joinvideo = 4,
  smjs_joinaudio = 5,
  smjs_mix = 6,
};

// The job an `action` value runs: every value outside 1..6 runs the mix.
constexpr SmjsAction actionFromCode(int32_t code) {
  if (code >= 1 && code <= 6) {
    return static_cast<SmjsAction>(code);
  }
  return SmjsAction::smjs_mix;
}

}  // namespace kvn::interfaces::smjs

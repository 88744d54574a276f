#pragma once
// The player's own classes: the wizard object CWizard (ProgID "KVN.CWizard", dispatch interface
// _CWizard) through which the control window drives the wizard window, and the start-up class
// MainApp (ProgID "KVN.MainApp", empty interface, not creatable by clients), both described by
// the type library KVN 1.0.
//
// _CWizard: every member is a method; a member with a result gives it as the call's result.
// Booleans are automation Booleans (True -1, False 0); "16-bit" results are Int16 values.
#include <array>
#include <string_view>

#include "platform/com/member_table.h"

namespace kvn::interfaces::cwizard {

inline constexpr std::string_view kLibId = "{C1149068-C2B0-4AC8-8223-2C08ED9E5932}";
inline constexpr std::string_view kTypeLibName = "KVN";
inline constexpr std::string_view kTypeLibVersion = "1.0";

inline constexpr std::string_view kClsid = "{9079E1BA-EC0B-4A1B-8B82-6A5CFFC99A8F}";
inline constexpr std::string_view kIid = "{4BDBC8B0-E956-4A03-81D6-28EFE0647FB0}";
inline constexpr std::string_view kProgId = "KVN.CWizard";
inline constexpr std::string_view kClassName = "CWizard";

inline constexpr std::string_view kMainAppClsid = "{E4F6BD06-4EC1-41A8-8D67-2597B1970B04}";
inline constexpr std::string_view kMainAppIid = "{037BB660-1D5D-4A07-9319-CB71A10E903C}";
inline constexpr std::string_view kMainAppProgId = "KVN.MainApp";
inline constexpr std::string_view kMainAppClassName = "MainApp";

// Dispatch ids of _CWizard, numbered by slot from the first member.
enum DispIds : kvn::com::DispId {
  init = 0x60030000,
  hide,
  quit,
  hide_status,
  set_filepath,            // (fpath: string)
  set_form7_status,        // (stat: string)
  update_numbers,          // (str_n1: string)
  Get_smjs_mix,            // -> Boolean
  Get_smjs_joinaudio,      // -> Boolean
  Get_smjs_joinvideo,      // -> Boolean
  Get_smjs_video,          // -> Boolean
  Get_smjs_audio,          // -> Boolean
  Get_smjs_image,          // -> Boolean
  Get_smjs_visible,        // -> Boolean
  Get_smjs_OutFilePath,    // -> string
  Get_update_media_files,  // -> Boolean
  Set_update_media_files,  // (state: Boolean) -> empty
  Get_RemoveItem,          // -> Int16
  Get_SelectedItem,        // -> Int16
  Get_MediaNum,            // -> Int16
  Get_InsertX,             // -> Int32
  Get_InsertY,             // -> Int32
  Get_InsertBitmapFile,    // -> string
  Get_InsertBOOL,          // -> Boolean
};

using kvn::com::kMethod;

inline constexpr std::array<kvn::com::Member, 24> kMembers{{
    {"init", init, kMethod, 0},
    {"hide", hide, kMethod, 0},
    {"quit", quit, kMethod, 0},
    {"hide_status", hide_status, kMethod, 0},
    {"set_filepath", set_filepath, kMethod, 1},
    {"set_form7_status", set_form7_status, kMethod, 1},
    {"update_numbers", update_numbers, kMethod, 1},
    {"Get_smjs_mix", Get_smjs_mix, kMethod, 0},
    {"Get_smjs_joinaudio", Get_smjs_joinaudio, kMethod, 0},
    {"Get_smjs_joinvideo", Get_smjs_joinvideo, kMethod, 0},
    {"Get_smjs_video", Get_smjs_video, kMethod, 0},
    {"Get_smjs_audio", Get_smjs_audio, kMethod, 0},
    {"Get_smjs_image", Get_smjs_image, kMethod, 0},
    {"Get_smjs_visible", Get_smjs_visible, kMethod, 0},
    {"Get_smjs_OutFilePath", Get_smjs_OutFilePath, kMethod, 0},
    {"Get_update_media_files", Get_update_media_files, kMethod, 0},
    {"Set_update_media_files", Set_update_media_files, kMethod, 1},
    {"Get_RemoveItem", Get_RemoveItem, kMethod, 0},
    {"Get_SelectedItem", Get_SelectedItem, kMethod, 0},
    {"Get_MediaNum", Get_MediaNum, kMethod, 0},
    {"Get_InsertX", Get_InsertX, kMethod, 0},
    {"Get_InsertY", Get_InsertY, kMethod, 0},
    {"Get_InsertBitmapFile", Get_InsertBitmapFile, kMethod, 0},
    {"Get_InsertBOOL", Get_InsertBOOL, kMethod, 0},
}};

}  // namespace kvn::interfaces::cwizard

#include "player/wizard/cwizard.h"

#include "interfaces/cwizard.h"
#include "interfaces/player_registration.h"
#include "platform/com/class_registration.h"

namespace kvn::player {

namespace ids = kvn::interfaces::cwizard;

namespace {

// Test-and-clear of a one-shot request.
com::Variant takeRequest(bool& request) {
  const bool raised = request;
  if (request) {
    request = false;
  }
  return com::Variant::fromBool(raised);
}

std::string textArgument(const std::vector<com::Variant>& args) {
  return args.empty() ? std::string() : args[0].toUtf8().value_or("");
}

}  // namespace

CWizard::CWizard(WizardWindowHost& host) : com::TableDispatch(ids::kMembers), host_(host) {}

com::HResult CWizard::invokeMember(const com::Member& member, com::DispatchKind,
                                   std::vector<com::Variant>& args, com::Variant* result) {
  WizardVariables& v = host_.variables();
  com::Variant value;
  switch (member.id) {
    case ids::init:
      host_.show();
      break;
    case ids::hide:
      host_.load().Hide();
      break;
    case ids::quit:
      host_.unload();
      break;
    case ids::hide_status:
      break;
    case ids::set_filepath: {
      Form3& window = host_.load();
      v.FilePath = textArgument(args);
      if (!window.AddMediaFile()) {
        return com::kFail;
      }
      break;
    }
    case ids::set_form7_status:
      host_.loadStatus().setCaption(textArgument(args));
      break;
    case ids::update_numbers:
      host_.load().Text1.setText(textArgument(args));
      break;
    case ids::Get_smjs_mix:
      value = takeRequest(v.go_smjs_mix);
      break;
    case ids::Get_smjs_joinaudio:
      value = takeRequest(v.go_smjs_joinaudio);
      break;
    case ids::Get_smjs_joinvideo:
      value = takeRequest(v.go_smjs_joinvideo);
      break;
    case ids::Get_smjs_video:
      value = takeRequest(v.go_smjs_video);
      break;
    case ids::Get_smjs_audio:
      value = takeRequest(v.go_smjs_audio);
      break;
    case ids::Get_smjs_image:
      value = takeRequest(v.go_smjs_image);
      break;
    case ids::Get_smjs_visible:
      value = com::Variant::fromBool(host_.load().Visible());
      break;
    case ids::Get_smjs_OutFilePath:
      value = com::Variant::fromUtf8(v.OutFilePath);
      break;
    case ids::Get_update_media_files:
      value = com::Variant::fromBool(v.update_media_files);
      break;
    case ids::Set_update_media_files: {
      const auto state = args.empty() ? std::nullopt : args[0].toBool();
      if (!state) {
        return com::kTypeMismatch;
      }
      v.update_media_files = *state;
      break;  // the result stays an empty variant
    }
    case ids::Get_RemoveItem:
      value = com::Variant::fromInt16(v.RemoveItem);
      break;
    case ids::Get_SelectedItem:
      value = com::Variant::fromInt16(v.SelectedItem);
      break;
    case ids::Get_MediaNum:
      value = com::Variant::fromInt16(v.MediaNum);
      break;
    case ids::Get_InsertX:
      value = com::Variant::fromInt32(v.InsertX);
      break;
    case ids::Get_InsertY:
      value = com::Variant::fromInt32(v.InsertY);
      break;
    case ids::Get_InsertBitmapFile:
      value = com::Variant::fromUtf8(v.TrueInsertBitmapPath);
      break;
    case ids::Get_InsertBOOL:
      value = com::Variant::fromBool(v.InsertBOOL);
      break;
    default:
      return com::kMemberNotFound;
  }
  if (result) {
    *result = std::move(value);
  }
  return com::kOk;
}

std::unique_ptr<com::ClassObjectRegistration> serveWizardClass(
    WizardWindowHost& host, const std::filesystem::path& programFile) {
  // The player's classes are registered at start when they are missing.
  if (!com::isClassRegistered(std::string(ids::kProgId))) {
    com::registerScript(interfaces::playerRegistration(programFile.string()));
  }
  const com::Guid clsid = com::Guid::fromText(ids::kClsid);
  return std::make_unique<com::ClassObjectRegistration>(
      clsid, [&host]() -> com::DispatchPtr { return std::make_shared<CWizard>(host); },
      com::ClassScope::inProcess);
}

}  // namespace kvn::player

#include "player/wizard/wizard_client.h"

#include <vector>

#include "interfaces/cwizard.h"

namespace kvn::player {

namespace ids = kvn::interfaces::cwizard;

com::Variant WizardClient::call(com::DispId id) {
  return call(id, com::Variant());
}

com::Variant WizardClient::call(com::DispId id, com::Variant argument) {
  com::Variant result;
  if (!wizard_) {
    last_ = com::kPointer;
    return result;
  }
  std::vector<com::Variant> args;
  if (!argument.isEmpty()) {
    args.push_back(std::move(argument));
  }
  last_ = com::callMethod(*wizard_, id, args, &result);
  if (com::failed(last_)) {
    return com::Variant();
  }
  return result;
}

bool WizardClient::boolean(com::DispId id) {
  // Automation Booleans: only True (-1) counts as set.
  const auto value = call(id).toInt32();
  return value && *value == com::kTrue;
}

void WizardClient::init() {
  call(ids::init);
}
void WizardClient::hide() {
  call(ids::hide);
}
void WizardClient::hide_status() {
  call(ids::hide_status);
}
void WizardClient::set_filepath(const std::string& fpath) {
  call(ids::set_filepath, com::Variant::fromUtf8(fpath));
}
void WizardClient::update_numbers(const std::string& str_n1) {
  call(ids::update_numbers, com::Variant::fromUtf8(str_n1));
}

bool WizardClient::Get_smjs_mix() {
  return boolean(ids::Get_smjs_mix);
}
bool WizardClient::Get_smjs_joinaudio() {
  return boolean(ids::Get_smjs_joinaudio);
}
bool WizardClient::Get_smjs_joinvideo() {
  return boolean(ids::Get_smjs_joinvideo);
}
bool WizardClient::Get_smjs_video() {
  return boolean(ids::Get_smjs_video);
}
bool WizardClient::Get_smjs_audio() {
  return boolean(ids::Get_smjs_audio);
}
bool WizardClient::Get_smjs_image() {
  return boolean(ids::Get_smjs_image);
}
bool WizardClient::Get_smjs_visible() {
  return boolean(ids::Get_smjs_visible);
}
bool WizardClient::Get_update_media_files() {
  return boolean(ids::Get_update_media_files);
}
void WizardClient::Set_update_media_files(bool state) {
  call(ids::Set_update_media_files, com::Variant::fromBool(state));
}
std::int16_t WizardClient::Get_RemoveItem() {
  return call(ids::Get_RemoveItem).toInt16().value_or(0);
}
std::int16_t WizardClient::Get_SelectedItem() {
  return call(ids::Get_SelectedItem).toInt16().value_or(0);
}
std::int16_t WizardClient::Get_MediaNum() {
  return call(ids::Get_MediaNum).toInt16().value_or(0);
}
std::int32_t WizardClient::Get_InsertX() {
  return call(ids::Get_InsertX).toInt32().value_or(0);
}
std::int32_t WizardClient::Get_InsertY() {
  return call(ids::Get_InsertY).toInt32().value_or(0);
}
std::string WizardClient::Get_InsertBitmapFile() {
  return call(ids::Get_InsertBitmapFile).toUtf8().value_or("");
}
bool WizardClient::Get_InsertBOOL() {
  return boolean(ids::Get_InsertBOOL);
}

}  // namespace kvn::player

#pragma once
// WizardClient: the control window's typed calls on the wizard object (its _CWizard dispatch
// interface), by dispatch id. A call that fails gives False, 0 or empty text and leaves its
// status in lastResult(), so the editing road goes on as if the wizard had nothing to report.
#include <cstdint>
#include <string>

#include "platform/com/dispatch.h"

namespace kvn::player {

class WizardClient {
 public:
  explicit WizardClient(com::DispatchPtr wizard) : wizard_(std::move(wizard)) {}

  bool isValid() const { return wizard_ != nullptr; }
  com::HResult lastResult() const { return last_; }

  void init();
  void hide();
  void hide_status();
  void set_filepath(const std::string& fpath);
  void update_numbers(const std::string& str_n1);

  bool Get_smjs_mix();
  bool Get_smjs_joinaudio();
  bool Get_smjs_joinvideo();
  bool Get_smjs_video();
  bool Get_smjs_audio();
  bool Get_smjs_image();
  bool Get_smjs_visible();
  bool Get_update_media_files();
  void Set_update_media_files(bool state);
  std::int16_t Get_RemoveItem();
  std::int16_t Get_SelectedItem();
  std::int16_t Get_MediaNum();
  std::int32_t Get_InsertX();
  std::int32_t Get_InsertY();
  std::string Get_InsertBitmapFile();
  bool Get_InsertBOOL();

 private:
  com::Variant call(com::DispId id);
  com::Variant call(com::DispId id, com::Variant argument);
  bool boolean(com::DispId id);

  com::DispatchPtr wizard_;
  com::HResult last_ = com::kOk;
};

}  // namespace kvn::player

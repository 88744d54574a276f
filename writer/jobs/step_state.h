#pragma once
// StepState: one job's dialog choices, shared by the job runner and the step dialogs and codec
// pickers. The runner sets the start values before the first dialog of a job; the dialogs read
// and change them; the runner reads the results after the last step. The job state holds the
// process's one record (`JobState::steps`). Text is UTF-8; folders are joined to names with '/'.
#include <array>
#include <string>
#include <vector>

#include "interfaces/smjs.h"

namespace kvn::writer {

using interfaces::smjs::actionFromCode;
using interfaces::smjs::SmjsAction;

struct StepState {
  // First-step dialogs.
  std::string output_name;    // without extension, at most 255 characters
  std::string output_folder;  // the source's folder unless Browse changed it
  std::string output_base;    // folder/name (+ ".avi" for video outputs)
  std::string output_path;    // the file the graph writes (".avi" or ".wav")
  std::string image_path;     // image job: folder/name.bmp or .jpg
  bool accepted = false;
  bool went_back = false;
  int include_audio = 1;
  int fast_mode = 0;
  int fast_allowed = 0;
  int join_with_audio = 1;
  int mix_with_video = 0;
  int mix_to_mp3 = 0;
  int extract_to_mp3 = 0;
  int join_to_mp3 = 0;
  int image_as_jpeg = 0;
  int jpeg_quality = 95;
  // The job's source files (the source, or every fragment): no output may replace one.
  std::vector<std::string> source_files;
  std::string step_title;
  std::string step_button;
  std::string preferred_name_1;
  std::string preferred_name_2;

  // Codec pickers.
  int audio_codec_row = -1;   // -1 not chosen, 0 "UNCOMPRESSED", n: n-th audio compressor
  int audio_format_row = -1;  // -1 none, else the stream capability of the compressor
  int source_khz = 0;
  int source_kbps = 0;
  int video_codec_row = -1;
  std::array<int, 1000> video_codec_caps{};  // 1 quality, 2 key frames, 4 configuration dialog
  int frame_rate = 25;
  int key_frame_interval = 60;
  int video_quality = 100;
  int frame_width = 320;
  int frame_height = 240;
  // The pickers' pending check of the focused row after a key press; cleared at each job start.
  bool picker_check_pending = false;
};

// What the first-step dialog of `action` sets on accept from `output_folder` and
// `output_name`: `output_base` and `output_path` (video: ".avi"; audio: ".wav"; the mix by
// `mix_with_video`), or for the image job the name's ".bmp"/".jpg" and `image_path`.
void applyAcceptedOutputNames(SmjsAction action, StepState& state);

// The file the job gives to the user once the names are applied: the image path, the ".avi"
// output, or `output_base` with ".wav" or ".mp3" by the WAV/MP3 choice of the action.
std::string finalOutputName(SmjsAction action, const StepState& state);
// Whether `path` is the same file (device and inode) as one of the job's sources.
bool namesASourceFile(const std::string& path, const StepState& state);

}  // namespace kvn::writer

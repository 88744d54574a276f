#pragma once
// The numbers of the writer's dialog resources and of their controls.
namespace kvn::writer::ids {

// Dialog templates.
inline constexpr int kImageStep = 204;
inline constexpr int kAudioStep = 212;
inline constexpr int kVideoStep = 213;
inline constexpr int kJoinVideoStep = 215;
inline constexpr int kJoinAudioStep = 216;
inline constexpr int kMixStep = 217;
inline constexpr int kVideoPicker = 218;
inline constexpr int kAudioPicker = 219;
inline constexpr int kProgress = 220;

// Pictures.
inline constexpr int kSidePicture = 208;
inline constexpr int kProgramIcon = 211;
inline constexpr int kProgressPicture = 221;

// First-step controls.
inline constexpr int kNameBox = 209;
inline constexpr int kFolderBox = 210;
inline constexpr int kBrowse = 216;
inline constexpr int kOption1 = 217;  // first button of the first group
inline constexpr int kOption2 = 211;  // second button of the first group
inline constexpr int kOption3 = 212;  // first button of the second group
inline constexpr int kOption4 = 213;  // second button of the second group
inline constexpr int kQualityTrack = 218;
inline constexpr int kQualityNumber = 219;

// Codec pickers.
inline constexpr int kCodecList = 201;
inline constexpr int kFormatList = 232;
inline constexpr int kBack = 226;
inline constexpr int kWidthBox = 209;
inline constexpr int kHeightBox = 210;
inline constexpr int kFrameRateTrack = 218;
inline constexpr int kFrameRateBox = 234;
inline constexpr int kKeyFrameTrack = 231;
inline constexpr int kKeyFrameBox = 232;
inline constexpr int kKeyFrameUnsupported = 235;
inline constexpr int kQualityTrackVideo = 233;
inline constexpr int kQualityBox = 230;
inline constexpr int kQualityUnsupported = 236;

// Progress dialog.
inline constexpr int kProgressBar = 238;
inline constexpr int kSavedLabel = 241;
inline constexpr int kPercentLabel = 242;
inline constexpr int kDestinationLabel = 240;
inline constexpr int kProgressTimer = 666;

}  // namespace kvn::writer::ids

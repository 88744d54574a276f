#pragma once
// Dispatch ids of the media player control's members and of its PlayStateChange event, the
// numbers by which late-bound callers reach them.
namespace kvn::mediaplayer::dispid {

inline constexpr int kVolume = 19;
inline constexpr int kDuration = 1003;
inline constexpr int kAutoStart = 1017;
inline constexpr int kFileName = 1026;
inline constexpr int kCurrentPosition = 1027;
inline constexpr int kRate = 1028;
inline constexpr int kDisplaySize = 1032;
inline constexpr int kCursorType = 1044;  // 1: the sizing pointer over the video, 0: the arrow
inline constexpr int kReadyState = 1061;  // 0: nothing open, 4: a medium is open
inline constexpr int kPlay = 2001;
inline constexpr int kPause = 2003;
inline constexpr int kOpen = 2010;
inline constexpr int kShowDialog = 2033;
inline constexpr int kPlayStateChange = 3012;

}  // namespace kvn::mediaplayer::dispid

#pragma once
// SmjsAction: the editing jobs that dxRip runs, by the value of the object's `action` property.
// Every value outside 1..6 runs the mix.
#include <cstdint>

namespace kvn::writer {

enum class SmjsAction : int32_t {
  smjs_image = 1,
  smjs_audio = 2,
  smjs_video = 3,
  smjs_joinvideo = 4,
  smjs_joinaudio = 5,
  smjs_mix = 6,
};

inline SmjsAction actionFromCode(int32_t code) {
  if (code >= 1 && code <= 6)
    return static_cast<SmjsAction>(code);
  return SmjsAction::smjs_mix;
}

}  // namespace kvn::writer

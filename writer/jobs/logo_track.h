#pragma once
// The logo overlay: a track above the job's main video track holding the logo picture, with a
// compositor transition that copies the logo's rectangle onto every frame at the chosen place
// (`logo_x`, `logo_y` in thousandths of the free room right and down).
#include <cstdint>
#include <memory>

#include "platform/media/timeline.h"

namespace kvn::writer {

struct JobState;

// The compositor's values for a W x H frame and a w x h logo at thousandths x, y.
struct LogoPlacement {
  int32_t Width = 0, Height = 0, SrcWidth = 0, SrcHeight = 0;
  int32_t SrcOffsetX = 0, SrcOffsetY = 0, OffsetX = 0, OffsetY = 0;
};
LogoPlacement placeLogo(int frameWidth, int frameHeight, int logoWidth, int logoHeight,
                        int32_t logoX, int32_t logoY);

// Adds the logo track to the video group for the span `job_end` - `job_begin`. Without a logo
// path, or when the file cannot be opened, nothing is added and nothing is said; later failures
// are shown and the job goes on.
void add_logo_track(JobState& job, media::TimelineGroup& videoGroup);

}  // namespace kvn::writer

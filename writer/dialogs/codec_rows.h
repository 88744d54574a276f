#pragma once
// The rows the codec pickers show and choose: how many at most, the text of an audio format row,
// the nearest format to the source, and the preselection of a codec row by the preferred names.
#include <string>
#include <vector>

#include "platform/media/media_type.h"

namespace kvn::writer {

// The most compressor rows a codec picker lists.
inline constexpr int kMostCompressorRows = 999;

// "Mono - " or "Stereo - ", the rate in whole kHz, " kHz - ", the bit rate in whole kbit/s and
// " kbps": 44100 Hz stereo at 176400 bytes a second reads "Stereo - 44 kHz - 1411 kbps".
std::string audioFormatRowText(const media::WaveFormatEx& format);

// A format's rate and bit rate as the nearest-format rule compares them.
struct FormatMeasure {
  int khz = 0;
  int kbps = 0;
};
FormatMeasure measureOf(const media::WaveFormatEx& format);

// The row nearest to the source: the smallest rate distance, then the smallest bit-rate
// distance; ties keep the earlier row. 0 for an empty list.
int nearestFormatRow(const std::vector<FormatMeasure>& rows, int sourceKhz, int sourceKbps);

// Whether a codec's name holds one of the preferred name fragments (case-sensitive; an empty
// fragment matches nothing).
bool matchesPreferredName(const std::string& name, const std::string& preferred1,
                          const std::string& preferred2);

}  // namespace kvn::writer

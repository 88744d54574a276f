#include "writer/dialogs/codec_rows.h"

#include <cstdlib>

namespace kvn::writer {

FormatMeasure measureOf(const media::WaveFormatEx& format) {
  return FormatMeasure{static_cast<int>(format.samplesPerSec / 1000),
                       static_cast<int>(static_cast<uint64_t>(format.avgBytesPerSec) * 8 / 1000)};
}

std::string audioFormatRowText(const media::WaveFormatEx& format) {
  const FormatMeasure measure = measureOf(format);
  return std::string(format.channels < 2 ? "Mono - " : "Stereo - ") + std::to_string(measure.khz) +
         " kHz - " + std::to_string(measure.kbps) + " kbps";
}

int nearestFormatRow(const std::vector<FormatMeasure>& rows, int sourceKhz, int sourceKbps) {
  int chosen = 0;
  int bestRate = 10'000'000;
  int bestBitRate = 10'000'000;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int rate = std::abs(rows[i].khz - sourceKhz);
    const int bitRate = std::abs(rows[i].kbps - sourceKbps);
    if (rate == bestRate && bitRate < bestBitRate) {
      chosen = static_cast<int>(i);
      bestBitRate = bitRate;
    }
    if (rate < bestRate) {
      chosen = static_cast<int>(i);
      bestRate = rate;
      bestBitRate = bitRate;
    }
  }
  return chosen;
}

bool matchesPreferredName(const std::string& name, const std::string& preferred1,
                          const std::string& preferred2) {
  return (!preferred1.empty() && name.find(preferred1) != std::string::npos) ||
         (!preferred2.empty() && name.find(preferred2) != std::string::npos);
}

}  // namespace kvn::writer

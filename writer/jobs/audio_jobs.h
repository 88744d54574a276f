#pragma once
// The audio jobs: the audio of one fragment (smjs_audio) or of all fragments in list order
// (smjs_joinaudio) into a WAV file, or an MP3 file written as ".wav" with a Layer-3 compressor
// and renamed afterwards. Failures are shown to the user; nothing written is deleted.

#include <string>

namespace kvn::writer {

void extract_audio();
void join_audio();
// After the progress dialog of an MP3 output: `base`.mp3 replaced by `base`.wav.
void renameToMp3(const std::string& base);

}  // namespace kvn::writer

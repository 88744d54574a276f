#include "player/wizard/quick_guide_topics.h"

#include <stdexcept>

namespace kvn::player {

namespace {
constexpr GuideSeparator B = GuideSeparator::blankLine;
constexpr GuideSeparator L = GuideSeparator::lineBreak;
constexpr GuideSeparator E = GuideSeparator::end;

const std::vector<GuideParagraph> kImage = {
    {"You can extract single frame from ANY video format supported by your system, for example:",
     B},
    {"FROM: AVI, MPEG, WMV, ASF, BMP, JPEG, TGA, GIF, Animated GIF etc.;", L},
    {"TO: BMP or JPEG;", B},
    {"To grab the current frame, mark it with the End button only - the Begin button is not used "
     "for this operation. Then press the Image button of Korvane Wizard.",
     B},
    {"Select image name without extension, change path where the file will be located. Choose "
     "output format - BMP or JPEG.",
     L},
    {"BMP is a standard Windows Bitmap format, which is uncompressed and quality of image is "
     "unchanged (maximal).",
     L},
    {"JPEG is a compressed format: the files are much smaller and fit for publishing, but the "
     "quality is lower, depending on the quality level you choose from 1 to 100 %. At 95 % the "
     "picture keeps its quality; 40 to 60 % is the recommended range for small files.",
     E},
};

const std::vector<GuideParagraph> kAudio = {
    {"Audio fragment can be extracted from ANY media format supported by your system, such as:", B},
    {"FROM: WAV PCM, WAV compressed,MP3, WMA, AVI, MPEG, WMV, ASF, etc.;", L},
    {"TO: WAV(compressed) or MP3;", B},
    {"Step-by-step How To Extract Audio Fragment:", L},
    {"1) Load media file in player (clip, film, music, sound...);", L},
    {"2) Using Begin and End buttons mark small or large fragment (may be even the whole length "
     "of file).",
     L},
    {"3) Press Audio Fragment button in Korvane Wizard.", L},
    {"4) Then, select filename and file path, and type of output file MP3 or WAV.", L},
    {"5) Choose compressor (codec) from the list of codecs.", L},
    {"For MP3 the codec is found automatically - it is MPEG Layer-3. Note that the standard MP3 "
     "codec of the operating system is limited in quality (22 kHz at most) and is not supported "
     "on Windows XP.",
     L},
    {"For WAV the default codec is ADPCM; you can also choose less common formats such as CCITT "
     "or GSM. UNCOMPRESSED gives a plain WAVE file. For the WMA format choose the WMAudio Encoder "
     "DMO codec or DivX Audio.",
     L},
    {"6) Choose the quality parameters of the output file: bitrate (kilobytes per second), "
     "frequency (kHz) and channels (stereo or mono).",
     L},
    {"7) Press Extract button.", B},
    {"If Korvane Wizard holds several fragments, the audio is taken from the selected one - the "
     "fragment shown as source file.",
     E},
};

const std::vector<GuideParagraph> kVideo = {
    {"Video fragment can be extracted from ANY video format supported by your system, such as:", B},
    {"FROM: AVI (DivX, all codecs), MPEG, WMV, ASF, MOV, BMP, JPEG, TGA, Animated GIF;", L},
    {"TO: AVI(using any codec: DivX, Indeo, MJPEG etc.);", B},
    {"Step-by-step How To Extract Video Fragment:", L},
    {"1) Open video file (clip, film, image...)", L},
    {"2) Using Begin and End buttons mark part or the whole duration of movie.", L},
    {"3) Press Video Fragment button in Korvane Wizard", L},
    {"4) Choose 'Extract only video' if you need the video without sound, and choose Slow or Fast "
     "mode. Fast mode works with AVI sources only: the video is copied from the source unchanged "
     "(quality, size, compression); for other sources it is disabled. Slow mode recompresses the "
     "video, so you can change the image size, the compressor and its parameters.",
     L},
    {"5) Next, choose audio compressor and audio parameters. ", L},
    {"In Slow mode WMA, MP3 or DivX Audio are recommended; ADPCM keeps good quality but "
     "compresses little.",
     L},
    {"In Fast mode use WMA, DivX Audio or ADPCM, but never MP3: MPEG Layer-3 does not suit the "
     "interleaving of Fast mode.",
     L},
    {"6) Choose the video compressor. DivX is recommended (install its 5.x version before using "
     "the old 3.x and 4.x codecs); MJPEG is acceptable but compresses little; DV Video Encoder "
     "suits tape or television; Indeo encodes slowly; Cinepak, Video 1 and RLE are obsolete.",
     L},
    {"You can change the video parameters: image size, frame rate (frames per second) and, where "
     "the codec supports them, quality and key frame rate.",
     L},
    {"7) Appears native configuration window of video codec. Just ignore it, press OK or make "
     "your specific configuration.",
     B},
    {"If Korvane Wizard holds several fragments, the video is taken from the selected one - the "
     "fragment shown as source file.",
     E},
};

const std::vector<GuideParagraph> kJoinVideo = {
    {"You can join: video files, video and audio files, images. Again, ANY formats can be used.",
     B},
    {"FROM: AVI, MPEG, ASF, WMV, WAV, MP3, WMA,  BMP, JPEG, TGA, Animated GIF;", L},
    {"TO: AVI (using any codec: DivX, Indeo, MJPEG etc.);", B},
    {"You can join video fragments of several files, join video fragments with audio fragments "
     "(the picture stays blank while only audio plays), or make a slide show of pictures.",
     B},
    {"Step-by-step How To Join Video Files:", L},
    {"1) Open video file in player (video, music, image...) ", L},
    {"2) Mark begin/end positions with corresponding buttons.", L},
    {"3) Each marked fragment is added to the list of Korvane Wizard. Close or minimise the "
     "wizard window and mark the next fragment; you can add as many fragments as you like.",
     L},
    {"4) You can remove some of fragments from list using scissors button on the Korvane "
     "Wizard's window.",
     L},
    {"5) If all necessary fragments are added, push 'Join Video Fragments' button in Korvane "
     "Wizard.",
     L},
    {"6) Choose the file name and folder, and whether to join only the video of the fragments or "
     "their video together with their audio.",
     L},
    {"7) Choose the audio codec and its parameters, then the video codec and its parameters. For "
     "audio use MP3, DivX Audio, WMA or ADPCM, for video DivX or MJPEG; the default parameters "
     "give the best quality of the chosen fragments.",
     L},
    {"8) Finally, configure video codec in next window and press OK.", E},
};

const std::vector<GuideParagraph> kJoinAudio = {
    {"You can join: ANY supported types of audio files, audio information(streams) from video "
     "files.",
     B},
    {"FROM: WAV PCM, WAV compressed, MP3, WMA, AVI, MPEG, ASF, WMV etc.;", L},
    {"TO: WAV or MP3;", B},
    {"Step-by-step How To Join Audio Files:", L},
    {"1) Open audio or video file (music, sound, movie, clip...).", L},
    {"2) Select fragment using begin/end buttons.", L},
    {"3) Selected fragment will appear in Korvane Wizard. You can add several fragments using "
     "begin/end buttons.",
     L},
    {"4) Press 'Join Audio Fragments' button.", L},
    {"5) Type file name, change path, and choose WAV or MP3 output format.", L},
    {"6) Finally, choose audio codec and corresponding parameters as in case of single audio "
     "fragment.",
     E},
};

const std::vector<GuideParagraph> kMix = {
    {"You can mix: ANY supported video and audio types of files.", B},
    {"Video can be mixed only with audio - two pictures cannot be combined. You can lay music or "
     "sound under a movie fragment, or mix sound files with each other. When several video files "
     "are added, the video of the first one has priority and becomes the video of the result.",
     B},
    {"Step-by-step How To Mix Video With Audio", L},
    {"1) Open movie, clip or music file. Select a fragment using begin/end buttons.", L},
    {"2) Add several video and/or audio fragments to the list of Korvane Wizard; at least one of "
     "them must have an audio stream.",
     L},
    {"3) Press 'Mix Video And Audio' button.", L},
    {"4) For WAV or MP3 output select only the audio streams; for AVI output choose to mix the "
     "video and audio streams.",
     L},
    {"5) Choose audio codec. For MP3 - MPEG Layer-3 is detected automatically, for WAV - use "
     "ADPCM, PCM, DivX Audio, WMA.",
     L},
    {"6) If needed, select the video codec from the list of compressors. DivX is the default; "
     "its parameters are set as for a single video fragment.",
     B},
    {"The fragments are mixed from their beginnings, and their durations may differ.", E},
};

const std::vector<GuideParagraph> kLogo = {
    {"To lay a picture (a logo) over all extracted, joined or mixed video, press the 'Choose "
     "logo..' button of Korvane Wizard.",
     B},
    {"Find and select your media file. It can be AVI, MPEG, ASF, WMV, Animated GIF, Static GIF, "
     "JPEG, TGA, BMP.",
     B},
    {"The first frame of the chosen file appears in a small box on the screen. The box does not "
     "show the logo at its real size - it may be stretched or cut - while in the video the logo "
     "keeps its own size. Drag the box to the place where the logo belongs and accept the "
     "position. Then switch on the option to use the logo on top of all extracted fragments.",
     B},
    {"The logo need not be a still picture: a short video gives a movie-in-movie effect, and an "
     "endlessly looping animated GIF or a small AVI of long duration gives a moving logo.",
     E},
};

const std::vector<GuideParagraph>* const kTopics[kQuickGuideTopics] = {
    &kImage, &kAudio, &kVideo, &kJoinVideo, &kJoinAudio, &kMix, &kLogo};

}  // namespace

const char* const kQuickGuideWelcome =
    "Quick guide on how to use Korvane Wizard.\r\n"
    "\r\n"
    "Here you can find general information in compact form, specific useful \r\n"
    "advices and recommendations about every media operation.\r\n"
    "\r\n"
    "Please, select necessary topic.\r\n";

const std::vector<GuideParagraph>& quickGuideTopic(int topic) {
  if (topic < 0 || topic >= kQuickGuideTopics) {
    throw std::out_of_range("no quick guide topic " + std::to_string(topic));
  }
  return *kTopics[topic];
}

std::string quickGuideText(int topic) {
  std::string text;
  for (const GuideParagraph& paragraph : quickGuideTopic(topic)) {
    text += paragraph.text;
    if (paragraph.after == GuideSeparator::blankLine) {
      text += "\r\n\r\n";
    } else if (paragraph.after == GuideSeparator::lineBreak) {
      text += "\r\n";
    }
  }
  return text;
}

}  // namespace kvn::player

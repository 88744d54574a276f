#pragma once
// The texts of the wizard's quick guide: the welcome text and the seven topics, each as its
// paragraphs with the separator that follows each one. quickGuideText() joins a topic's
// paragraphs into the text the guide shows.
#include <string>
#include <vector>

namespace kvn::player {

enum class GuideSeparator { blankLine, lineBreak, end };

struct GuideParagraph {
  const char* text;
  GuideSeparator after;
};

// The text box's content at every opening (each line ends with CR LF).
extern const char* const kQuickGuideWelcome;
// Topics in label order: image, audio fragment, video fragment, join video, join audio, mix,
// logo.
inline constexpr int kQuickGuideTopics = 7;
const std::vector<GuideParagraph>& quickGuideTopic(int topic);
std::string quickGuideText(int topic);

}  // namespace kvn::player

#include "player/wizard/fragment_marking.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "player/wizard/time_text.h"

namespace kvn::player {

namespace {

// The boxes of a mark in the order hours, minutes, seconds.
constexpr std::array<int, 3> kBeginBoxes{1, 2, 3};
constexpr std::array<int, 3> kEndBoxes{5, 4, 6};
constexpr std::array<double, 3> kUnits{3600, 60, 1};
constexpr std::array<double, 3> kLargest{24, 59, 59};

// A box's text as a number; nothing when it is not one (empty, letters).
std::optional<double> numberOf(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) {
    return std::nullopt;
  }
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') {
    ++begin;
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

double FragmentMarking::beginTotal() {
  double total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    total += numberOf(window_.markText(kBeginBoxes[i])).value_or(0) * kUnits[i];
  }
  return total;
}

double FragmentMarking::endTotal() {
  double total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    total += numberOf(window_.markText(kEndBoxes[i])).value_or(0) * kUnits[i];
  }
  return total;
}

void FragmentMarking::copyBeginToEnd() {
  for (std::size_t i = 0; i < 3; ++i) {
    window_.setMarkText(kEndBoxes[i], window_.markText(kBeginBoxes[i]));
  }
}

void FragmentMarking::copyEndToBegin() {
  for (std::size_t i = 0; i < 3; ++i) {
    window_.setMarkText(kBeginBoxes[i], window_.markText(kEndBoxes[i]));
  }
}

std::string FragmentMarking::rangeText() {
  auto mark = [this](const std::array<int, 3>& boxes) {
    return window_.markText(boxes[0]) + ":" + window_.markText(boxes[1]) + ":" +
           window_.markText(boxes[2]);
  };
  return mark(kBeginBoxes) + " - " + mark(kEndBoxes);
}

void FragmentMarking::Command1_Click() {
  const std::int64_t pos = roundHalfEven(window_.CurrentPosition());
  if (pos < 0) {
    return;
  }
  const TimeParts parts = splitSeconds(pos);
  if (!window_.current_title().empty()) {
    window_.setMarkText(1, twoDigits(parts.hours));
    window_.setMarkText(2, twoDigits(parts.minutes));
    window_.setMarkText(3, twoDigits(parts.seconds));
  }
  const double candidate = static_cast<double>(pos);
  if (candidate > endTotal()) {
    copyBeginToEnd();
  }
}

void FragmentMarking::Command2_Click() {
  const std::int64_t pos = roundHalfEven(window_.CurrentPosition());
  if (window_.Label1Caption() == "Korvane" || pos < 0) {
    return;
  }
  window_.setDisplaySize(4);
  const TimeParts parts = splitSeconds(pos);
  if (!window_.current_title().empty()) {
    window_.setMarkText(5, twoDigits(parts.hours));
    window_.setMarkText(4, twoDigits(parts.minutes));
    window_.setMarkText(6, twoDigits(parts.seconds));
  }
  if (static_cast<double>(pos) < beginTotal()) {
    copyEndToBegin();
  }

  window_.glob_FilePath() = window_.current_path();
  window_.glob_PosBegin() = static_cast<long>(roundHalfEven(beginTotal()));
  window_.glob_PosEnd() = static_cast<long>(pos);

  if (!window_.bPause()) {
    window_.Picture9_Click();
  }
  window_.Pause();

  if (!wizard_.Get_smjs_visible()) {
    wizard_.init();
  }

  Fragment fragment;
  fragment.FilePath = window_.glob_FilePath();
  fragment.FilmShortFile = window_.FilmShortFile();
  fragment.PosBegin = static_cast<std::int32_t>(window_.glob_PosBegin());
  fragment.PosEnd = static_cast<std::int32_t>(window_.glob_PosEnd());
  fragment.RangeText = rangeText();
  // A full list cannot take another fragment (the wizard window's rows stop there too).
  if (!fragments_.append(std::move(fragment))) {
    return;
  }
  window_.go_smjs() = true;
  handOver();
}

void FragmentMarking::handOver() {
  if (wizard_.Get_MediaNum() != 0) {
    wizard_.update_numbers(rangeText());
    wizard_.set_filepath(window_.FilmShortFile());
    return;
  }
  for (const Fragment& entry : fragments_.entries()) {
    wizard_.update_numbers(entry.RangeText);
    wizard_.set_filepath(entry.FilmShortFile);
  }
}

void FragmentMarking::Text_LostFocus(int box) {
  const bool beginMark = box >= 1 && box <= 3;
  const std::array<int, 3>& own = beginMark ? kBeginBoxes : kEndBoxes;
  std::size_t part = 0;
  while (part < 3 && own[part] != box) {
    ++part;
  }
  if (part == 3) {
    return;
  }

  auto resetMark = [&] {
    for (int b : own) {
      window_.setMarkText(b, "00");
    }
  };

  const double dur = static_cast<double>(roundHalfEven(window_.Duration()));
  const std::optional<double> value = numberOf(window_.markText(box));
  if (!value || *value > kLargest[part] || *value < 0) {
    resetMark();
  } else {
    const double total = beginMark ? beginTotal() : endTotal();
    if (total > dur) {
      if (*value * kUnits[part] > dur) {
        resetMark();
      } else {
        for (int b : own) {
          if (b != box) {
            window_.setMarkText(b, "00");
          }
        }
      }
    }
    window_.setMarkText(box, twoDigits(roundHalfEven(numberOf(window_.markText(box)).value_or(0))));
  }

  if (beginMark) {
    if (beginTotal() > endTotal()) {
      copyBeginToEnd();
    }
  } else if (endTotal() < beginTotal()) {
    copyEndToBegin();
  }
}

}  // namespace kvn::player

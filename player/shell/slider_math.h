#pragma once
// Arithmetic of the control window's sliders, in twips.
namespace kvn::player {

// The volume (hundredths of a decibel) that the volume knob stands for: the largest whole
// number not greater than (top - trackTop) / (trackBottom - trackTop - knobHeight) x -2500;
// 0 at the top of the track, -2500 at the bottom (which the caller turns into silence).
long volumeForKnobTop(double top, double trackTop, double trackBottom, double knobHeight);
// A thumb dragged along its track: where its near edge (Left or Top) goes when the mouse moves
// to `mouse` (relative to the thumb) after it was grabbed at `grab`. Three steps in order, each
// reading the edge anew: follow the mouse while the whole thumb stays strictly inside the track,
// then snap to the far end when the mouse step would cross it, then to the near end. The sums
// are compared in single precision.
float thumbEdgeAfterMove(float edge, float size, float mouse, float grab, float trackStart,
                         float trackEnd);

// The medium second that the position thumb stands for: the largest whole number not greater
// than duration x (left - trackStart) / (trackEnd - trackStart - width).
long positionForThumbLeft(double duration, double left, double trackStart, double trackEnd,
                          double width);

inline constexpr long kKnobBottomVolume = -2500;
inline constexpr long kSilentVolume = -10000;

}  // namespace kvn::player

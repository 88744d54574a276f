#pragma once
// Arithmetic of the control window's sliders, in twips.
namespace kvn::player {

// The volume (hundredths of a decibel) that the volume knob stands for: the largest whole
// number not greater than (top - trackTop) / (trackBottom - trackTop - knobHeight) x -2500;
// 0 at the top of the track, -2500 at the bottom (which the caller turns into silence).
long volumeForKnobTop(double top, double trackTop, double trackBottom, double knobHeight);
inline constexpr long kKnobBottomVolume = -2500;
inline constexpr long kSilentVolume = -10000;

}  // namespace kvn::player

#pragma once
// Texts the writer's dialogs share.
namespace kvn::writer {

inline constexpr const char* kWizardCaption = "Korvane Wizard";
inline constexpr const char* kNextCaption = "Next ->";
inline constexpr const char* kExtractCaption = "Extract";

}  // namespace kvn::writer

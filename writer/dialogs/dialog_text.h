#pragma once
// Texts the writer's dialogs share.
namespace kvn::writer {

inline constexpr const char* kWizardCaption = "Korvane Wizard";
inline constexpr const char* kNextCaption = "Next ->";
inline constexpr const char* kExtractCaption = "Extract";
inline constexpr const char* kSameAsSourceText =
    "This name is the file the job reads from. Please choose another name or folder.";

}  // namespace kvn::writer

#pragma once
// The player on the desktop, made by the writer's shell registration (shell_registration.h):
//   associatePlayer: the player's desktop entry <data home>/applications/korvane.desktop (the
//     shipped entry, Exec: the registered command, MimeType: every type registered with it) is
//     written, and put first as the type's default application (default_applications.h);
//   dissociatePlayer: our entry comes off the type's default line, the type off the entry's
//     MimeType, and the entry itself goes with its last type;
//   startAtLogin / stopStartingAtLogin: the autostart entry <config home>/autostart/
//     korvane.desktop, which runs the given command when the user logs in, is written / removed.
// Commands are Windows-style command lines (platform/system/command_line.h), split with the
// project's splitter and quoted again by the desktop entry's rules, so a program path with a
// blank survives; an argument "%L" or "%1" becomes the file the desktop opens (%f). Extensions
// are named by the canonical MIME types that the desktop's lookup expects (it resolves no
// aliases); an extension without one, or an empty command, leaves the desktop as it is.
// Each answers false when a desktop file could not be written or the command cannot be carried
// by an Exec line.
#include <filesystem>
#include <optional>
#include <string_view>

#include "interfaces/smjs.h"

namespace kvn::writer {

inline constexpr std::string_view kPlayerEntryId = interfaces::smjs::kPlayerDesktopEntryId;

std::optional<std::string_view> desktopMimeTypeOf(std::string_view extension);

std::filesystem::path playerEntryFile();
std::filesystem::path loginStartFile();

bool associatePlayer(std::string_view extension, std::string_view command);
bool dissociatePlayer(std::string_view extension);
bool startAtLogin(std::string_view command);
bool stopStartingAtLogin();

}  // namespace kvn::writer

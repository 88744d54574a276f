#pragma once
// The writer's shell entries on the player's behalf, all in the registry of the user:
//   RegisterExt: for the verbs "open" and then "play" of the file type named by the extension
//     key's default value, when the command differs from `command` (exactly, letter case
//     counts): keep it in the value OLD and write `command` as the default. An equal command is
//     left alone, so a second call keeps the first OLD.
//   RestoreExt: for both verbs, write OLD back as the default when there is one (OLD stays).
//   RegisterStartup / RestoreStartup: set the current user's Run value KvnRun to `command` / to
//     the empty text (the value stays).
// No key is ever created; a missing extension key, type name or command key skips that verb.
// Values are read whole, however long. Registry errors are not reported.
//
// Beside the registry, each also does its part on the Linux desktop (desktop_association.h),
// from its arguments alone, whatever the registry holds: RegisterExt makes the player the
// type's default application, RestoreExt gives the type back the default it had before,
// RegisterStartup writes the player's autostart entry and RestoreStartup removes it. They answer
// false only when that desktop part failed.
#include <string>

namespace kvn::writer {

bool RegisterExt(const std::string& ext, const std::string& command);
bool RestoreExt(const std::string& ext);
bool RegisterStartup(const std::string& command);
bool RestoreStartup();

inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValue = "KvnRun";

}  // namespace kvn::writer

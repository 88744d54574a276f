#pragma once
// The user's default applications, as the MIME applications rules keep them: in the group
// "[Default Applications]" of $XDG_CONFIG_HOME/mimeapps.list, one line per MIME type listing
// desktop entry ids, the first installed one being the default. The desktop's lookup takes the
// type as given (aliases are not resolved), so callers name the canonical type.
//
// makeDefaultApplication puts the entry first on the type's line, keeping the others after it
// in their order (an entry already first changes nothing), and takes it off the type's line in
// "[Removed Associations]", which would hide it. removeDefaultApplication takes only that entry
// off the type's line, and the line itself when nothing is left on it, so whatever was the
// default before comes back (the system's defaults included) without being copied into the
// user's file. Everything else in the file stays as it was; the file is written atomically
// (user_file.h) and only when it changes. Both answer false when the file cannot be written
// (or, when it exists, read).
#include <string>
#include <string_view>
#include <vector>

namespace kvn::desktop {

inline constexpr char kDefaultApplicationsGroup[] = "Default Applications";
inline constexpr char kRemovedAssociationsGroup[] = "Removed Associations";

bool makeDefaultApplication(std::string_view mimeType, std::string_view desktopId);
bool removeDefaultApplication(std::string_view mimeType, std::string_view desktopId);

// The entries on the type's line in the user's file (none when there is no line).
std::vector<std::string> defaultApplications(std::string_view mimeType);

}  // namespace kvn::desktop

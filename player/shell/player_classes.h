#pragma once
// The classes the player program serves, KVN.CWizard and KVN.MainApp, and their type library
// KVN 1.0: written to the registry at start when missing, so that the control window can create
// its wizard object by class name.
#include <filesystem>

namespace kvn::player {

// Registers both classes and the type library unless "KVN.CWizard" already names a class.
// False when the registry could not be written.
bool registerPlayerClassesIfMissing(const std::filesystem::path& programFile);

}  // namespace kvn::player

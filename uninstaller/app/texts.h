#pragma once
// GetText: the user-interface texts of the setup log, by number, from the section "COMMON" of
// the log held by the main window's model (application.h). The result is one shared text of
// the process that every call overwrites; when no model or no log is there, it keeps what it
// held. The user-interface thread uses it before the removal thread starts and after the
// removal thread has reported its end, the removal thread in between; it is not locked.
#include <string>

namespace kvn::uninstaller {

const std::string& GetText(int number);

}  // namespace kvn::uninstaller

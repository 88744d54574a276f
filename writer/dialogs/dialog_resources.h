#pragma once
// The media writer's resources: the templates of its step dialogs, codec pickers and progress
// dialog, its side pictures and its icon, all under the numbers of dialog_ids.h. Pass the
// module's address wherever an instance handle is asked for.
#include "platform/win32ui/resources.h"

namespace kvn::writer {

const win32ui::ResourceModule& writerResources();

}  // namespace kvn::writer

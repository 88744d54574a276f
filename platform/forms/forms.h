#pragma once
// The form layer in one include: forms, their controls, menus and timers, the shell's dialogs
// and tray icon, scripted answers, units and keys.
// See form.h for how a form class is written.
#include "platform/forms/buttons.h"
#include "platform/forms/control.h"
#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/hosted_widget.h"
#include "platform/forms/keys.h"
#include "platform/forms/label.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/message_box.h"
#include "platform/forms/open_file_dialog.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
#include "platform/forms/tray_icon.h"
#include "platform/forms/ui_script.h"
#include "platform/forms/units.h"
#include "platform/forms/window_messages.h"

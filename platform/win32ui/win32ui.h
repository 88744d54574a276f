#pragma once
// The whole window layer in one include: windows and classes, messages and timers, resource
// dialogs and their controls' numbers, resources, message boxes and the folder browser.
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/resources.h"
#include "platform/win32ui/shell.h"
#include "platform/win32ui/types.h"
#include "platform/win32ui/window.h"

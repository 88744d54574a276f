#pragma once
// All system services in one include: error codes, text, files, command lines, processes.
#include "platform/system/command_line.h"
#include "platform/system/error_codes.h"
#include "platform/system/files.h"
#include "platform/system/process.h"
#include "platform/system/text.h"

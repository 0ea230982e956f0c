// The string command interface, split by handler group (core/commands.cpp tries them in order).
#pragma once

#include <cstddef>

// Each group answers a command it knows with a text; null lets the search go on (also after a
// command that acted and has no text to give).
const char* OVI_PlatformCommand(const char* command, const char* argument);
const char* OVI_LanguageCommand(const char* command, const char* argument);
const char* OVI_TestCommand(const char* command, const char* argument);
const char* OVI_EngineCommand(const char* command, const char* argument);

// "GetLanguage": the code of the first language of the fixed list named in the text, or null.
const char* OVI_LanguageFromCommandLine(const char* command_line);

// A chosen native path made canonical: backslashes become slashes and each "/.." removes the folder
// before it; ".." never climbs above the path's first folder.
void OVI_NormaliseDialogPath(char* path);

// The "Edit Value" text of an argument: backspace, tab, line feed, carriage return, double quote and
// backslash written as backslash escapes, cut to size - 1 characters (never inside an escape).
void OVI_EscapeEditValue(const char* text, char* out, size_t size);

// The count of "GameCustomDialogSend" alerts so far.
int OVI_GameAlertCount();

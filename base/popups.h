// Popups and the process exit, which every layer may need: the log's developer popups, the
// configuration's fatal errors, the file layer's warnings. The popup queue and automation answers
// are the core's (core/popups.cpp), the dialogs and the exit the platform's (platform/).
#pragma once

#include <cstdint>

// Popup levels and results.
enum : int32_t { OV_POPUP_PLAIN = 0, OV_POPUP_WARNING = 1, OV_POPUP_ERROR = 2, OV_POPUP_YES_NO = 3 };
enum : int32_t { OV_POPUP_RESULT_OTHER = 1, OV_POPUP_RESULT_OK = 4, OV_POPUP_RESULT_YES = 5, OV_POPUP_RESULT_NO = 6 };

// Shows a popup on the main thread and returns its result (see core/popups.cpp). The text is logged
// as "[POPUP] ..." unless the caller already logged it; in automation mode the default answer is
// returned at once instead of showing a dialog.
int32_t OVI_ShowPopupDialog(int32_t level, const char* text, bool already_logged);
// The platform's modal dialog: level 0 OK only, 1 and 2 OK/Cancel (Cancel ends the process with
// exit code -1), 3 Yes/No. Returns the popup result.
int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text);
// A system message box with the warning icon (used before the log and the window exist).
void OVI_SystemMessageBox(const char* text, const char* caption);

// Ends the process with the exit code.
[[noreturn]] void OVI_ExitProcess(int32_t code);

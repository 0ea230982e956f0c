// What the core needs from the desktop platform: the application window, its message pump, popups
// and message boxes, the single-instance check and the renderer choice. Win32 in the win32 build;
// the host build has stand-ins that need no desktop.
#pragma once

#include <cstdint>

class RendererImplementation;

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

// The application window: created for the requested mode (logs and fails with "! Orvek FAILED to
// Create Window."), destroyed at shutdown and for a full re-initialisation.
bool OVI_CreateAppWindow();
void OVI_DestroyAppWindow();
// Fetches and dispatches every pending window message.
void OVI_PumpMessages();
// Dispatches only the waiting mouse-move messages ("ReadWindowMouseMessages").
void OVI_PumpMouseMoveMessages();
// Loads the system cursors behind the cursor names (start of the main loop).
void OVI_BuildCursorTable();

// The "Edit Value" dialog: title (the command text) and initial text ("<insert text here>" when
// null). Returns the 512-byte edit buffer after OK, null after Cancel. The states of control codes
// 0..254 are cleared first. Under the automation switch the dialog is not shown: the initial text
// is logged and taken as if OK had been pressed.
const char* OVI_EditValueDialog(const char* title, const char* initial_text);
// Clipboard text: set fails without text or clipboard; an empty text empties the clipboard. Get
// returns a malloc'ed copy (free it), "" when the clipboard holds no text.
bool OVI_ClipboardSetText(const char* text);
char* OVI_ClipboardGetText();

// Desktop size in pixels, 0 when unknown.
void OVI_DesktopSize(int32_t* width, int32_t* height);

// Single-instance check: true when another instance of the program id runs and its window (found by
// the exact title) was brought to the front; creates the named instance marker otherwise.
bool OVI_ActivateOtherInstance(const char* id, const char* title);
void OVI_ReleaseInstanceMarker();

// The renderer library named by the configuration ("ri_d3d8.dll" until one is given). The name is
// never loaded: it only states which DirectX the renderer needs.
void OVI_SetRendererLibraryName(const char* name);
const char* OVI_RendererLibraryName();
// Chooses the renderer object for the renderer library name, or null when none can run (the
// installed DirectX is older than the library needs).
RendererImplementation* OVI_ChooseRenderer();

[[noreturn]] void OVI_ExitProcess(int32_t code);

// What the core needs from the desktop platform: the application window, its message pump, popups
// and message boxes, the single-instance check and the renderer choice. Win32 in the win32 build;
// the host build has stand-ins that need no desktop.
#pragma once

#include <cstdint>

#include "base/popups.h"  // popups and process exit, declared low for every layer

class RendererImplementation;

// The application window: created for the requested mode (logs and fails with "! Orvek FAILED to
// Create Window."), destroyed at shutdown and for a full re-initialisation.
bool OVI_CreateAppWindow();
void OVI_DestroyAppWindow();
// Fetches and dispatches every pending window message.
void OVI_PumpMessages();
// Dispatches only the waiting mouse-move messages ("ReadWindowMouseMessages").
void OVI_PumpMouseMoveMessages();
// Loads the system cursors behind the cursor names (start of the main loop). Under Wine each system
// cursor costs about a millisecond, so start-up begins the loading early on a thread of its own
// (OVI_PrepareCursorTable); the build then waits for that thread instead of loading them again.
void OVI_PrepareCursorTable();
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


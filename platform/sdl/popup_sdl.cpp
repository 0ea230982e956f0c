// Popups as SDL message boxes, with the same buttons and answers as the Win32 ones; without a
// display (or off the main thread) the text goes to standard error or the log and the default
// answer is taken.
#include <SDL.h>

#include <cstdio>

#include "base/automation.h"
#include "base/engine.h"
#include "platform/platform.h"
#include "platform/sdl/window_sdl.h"

namespace {

// The ids start at 1 and are matched in the final switch; any other value in pressed falls to its
// default case.
enum : int { kButtonOk = 1, kButtonCancel, kButtonYes, kButtonNo };

// The answer taken when no box can be shown: OTHER for a plain popup, YES for yes/no, OK
// otherwise.
int32_t DefaultAnswer(int32_t level) {
    if (level == OV_POPUP_PLAIN) return OV_POPUP_RESULT_OTHER;
    return level == OV_POPUP_YES_NO ? OV_POPUP_RESULT_YES : OV_POPUP_RESULT_OK;
}

}  // namespace

int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text) {
    if (!caption) caption = "";
    if (!text) text = "";
    // Off the main thread no box is shown. The popup level doubles as the log level, and OK is
    // returned for every level, unlike DefaultAnswer.
    if (ov && !ov->IsMainThread()) {
        ov->LogLevel(level, "%s", text);
        return OV_POPUP_RESULT_OK;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        fprintf(stderr, "%s: %s\n", caption, text);
        return DefaultAnswer(level);
    }
    // Escape presses Cancel wherever a Cancel button exists, so Escape on a warning or error box
    // ends the process below.
    const SDL_MessageBoxButtonData ok_only[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonOk, "OK"}};
    const SDL_MessageBoxButtonData ok_cancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kButtonOk, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonCancel, "Cancel"}};
    const SDL_MessageBoxButtonData yes_no_cancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kButtonYes, "Yes"},
        {0, kButtonNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonCancel, "Cancel"}};
    SDL_MessageBoxData box = {};
    // The box gets the window as its parent only in windowed mode; in full screen it has none.
    box.window = ovEngine.current.windowed ? OVI_SdlWindow() : nullptr;
    box.title = caption;
    box.message = text;
    switch (level) {
        case OV_POPUP_PLAIN:
            box.flags = SDL_MESSAGEBOX_INFORMATION;
            box.buttons = ok_only;
            box.numbuttons = 1;
            break;
        case OV_POPUP_WARNING:
        case OV_POPUP_ERROR:
            box.flags = level == OV_POPUP_WARNING ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_ERROR;
            box.buttons = ok_cancel;
            box.numbuttons = 2;
            break;
        // Any level other than plain, warning or error gets Yes/No/Cancel.
        default:
            box.flags = SDL_MESSAGEBOX_ERROR;
            box.buttons = yes_no_cancel;
            box.numbuttons = 3;
            break;
    }
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        fprintf(stderr, "%s: %s\n", caption, text);
        return DefaultAnswer(level);
    }
    switch (pressed) {
        // OK on a plain box reports OTHER, matching DefaultAnswer for that level.
        case kButtonOk: return level == OV_POPUP_PLAIN ? OV_POPUP_RESULT_OTHER : OV_POPUP_RESULT_OK;
        case kButtonYes: return OV_POPUP_RESULT_YES;
        case kButtonNo: return OV_POPUP_RESULT_NO;
        // Cancel ends the process with code -1, so nothing after this returns.
        case kButtonCancel: OVI_ExitProcess(-1);
        default: return OV_POPUP_RESULT_OTHER;  // the box was closed without a button
    }
}

void OVI_SystemMessageBox(const char* text, const char* caption) {
    // The text is always printed. The box is shown in addition only when video is running and
    // automation is off, so automated runs never wait on it.
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (SDL_WasInit(SDL_INIT_VIDEO) && !OVI_Automation().enabled) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, OVI_SdlWindow());
}

// Popup dialogs: caption, logging and the automation switch's default answers. The dialog itself is
// the platform's.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/automation.h"
#include "core/core.h"
#include "log/log.h"
#include "platform/platform.h"

int32_t OVI_ShowPopupDialog(int32_t level, const char* text, bool already_logged) {
    if (!text) text = "";
    if (!already_logged) {
        // A yes/no popup is an error with a choice; the other popup levels are log levels already.
        int32_t log_level = level == OV_POPUP_YES_NO ? OV_LOG_ERROR : level;
        std::string line = std::string("[POPUP] ") + text;
        OVI_LogText(log_level, line.c_str());
    }
    if (OVI_Automation().enabled) {
        // The default button of each kind of dialog: OK, or Yes for a yes/no question.
        if (level == OV_POPUP_PLAIN) return OV_POPUP_RESULT_OTHER;
        return level == OV_POPUP_YES_NO ? OV_POPUP_RESULT_YES : OV_POPUP_RESULT_OK;
    }
    char caption[160];
    const char* base = ovEngine.core_ready && ovEngine.active_descriptor ? ovEngine.active_descriptor->title : "ORVEK";
    const char* suffix = level == OV_POPUP_WARNING ? " Warning" : level >= OV_POPUP_ERROR ? " Error" : "";
    snprintf(caption, sizeof caption, "%s%s", base, suffix);
    return OVI_PlatformPopup(level, caption, text);
}

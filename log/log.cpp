// The log sink and developer popups. Lines are numbered and stamped; in automation mode they are
// echoed to standard error. Popups go through the log: each distinct text is shown once per run.
#include "log/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/api_slots.h"
#include "core/automation.h"
#include "core/core.h"
#include "platform/platform.h"
#include "threads/threads.h"

namespace {

constexpr size_t kFormatBuffer = 4096;

const char* const kLevelNames[4] = {"INFO", "WARNING", "ERROR", "SYSTEM"};

int32_t g_counts[8];
int32_t g_message_number = 0;
std::unordered_set<std::string> g_raised_popups;                 // guarded by PRINT
std::vector<std::pair<int32_t, std::string>> g_popup_queue;       // guarded by PRINT

int32_t NormaliseLevel(int32_t level) { return level < 0 || level > 7 ? OV_LOG_ERROR : level; }

// Formats into the buffer; returns the length, or -1 when the text had to be cut.
int FormatMessage(char* buffer, const char* format, va_list arguments) {
    if (!format) format = "";
    int length = vsnprintf(buffer, kFormatBuffer, format, arguments);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(length) >= kFormatBuffer ? -1 : length;
}

bool ProgramRunning() { return ovCore.program_initialised && !ovCore.quit_requested.load(); }

}  // namespace

const char* OVI_LevelName(int32_t level) {
    return level >= 0 && level < 4 ? kLevelNames[level] : "UNKNOWN";
}

void OVI_LogText(int32_t level, const char* text) {
    level = NormaliseLevel(level);
    OVI_Lock(OV_LOCK_PRINT);
    ++g_counts[level];
    if (level < ovCore.log_verbose_level || !text || !text[0]) {
        OVI_Unlock(OV_LOCK_PRINT);
        return;
    }
    int32_t number = ++g_message_number;
    OVI_Unlock(OV_LOCK_PRINT);

    if (!OVI_Automation().enabled) return;
    ovDateTime now{};
    sys::LocalDateTime(sys::SecondsSince1970(), &now);
    size_t length = strlen(text);
    const char* newline = length > 0 && text[length - 1] == '\n' ? "" : "\n";
    if (level == OV_LOG_INFO) {
        fprintf(stderr, "%.4d: [%.2d:%.2d.%.2d] %s%s", number, now.hour, now.minute, now.second, text, newline);
    } else {
        fprintf(stderr, "%.4d: [%.2d:%.2d.%.2d] [%s] %s%s", number, now.hour, now.minute, now.second,
                OVI_LevelName(level), text, newline);
    }
    fflush(stderr);
}

int32_t OVI_LogCount(int32_t level) { return level >= 0 && level < 8 ? g_counts[level] : 0; }

int OV_CALL OV_Log(const char* format, ...) {
    if (ovCore.log_verbose_level > OV_LOG_INFO) return 0;
    char buffer[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    OVI_Lock(OV_LOCK_PRINT);
    int result = FormatMessage(buffer, format, arguments);
    OVI_Unlock(OV_LOCK_PRINT);
    va_end(arguments);
    OVI_LogText(OV_LOG_INFO, buffer);
    return result;
}

int OV_CALL OV_LogLevel(int32_t level, const char* format, ...) {
    level = NormaliseLevel(level);
    if (level < ovCore.log_verbose_level) return 0;
    char buffer[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    OVI_Lock(OV_LOCK_PRINT);
    int result = FormatMessage(buffer, format, arguments);
    OVI_Unlock(OV_LOCK_PRINT);
    va_end(arguments);
    OVI_LogText(level, buffer);
    return result;
}

int OV_CALL OV_ShowPopup(int32_t level, const char* format, ...) {
    if (level < ovCore.log_verbose_level || !ovCore.developer_mode) return 0;
    char buffer[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    if (!ProgramRunning()) {
        // Before the program runs (and after shutdown began) the dialog is shown directly.
        FormatMessage(buffer, format, arguments);
        va_end(arguments);
        OVI_ShowPopupDialog(level, buffer, false);
        return 0;
    }
    OVI_Lock(OV_LOCK_PRINT);
    FormatMessage(buffer, format, arguments);
    va_end(arguments);
    bool first_time = g_raised_popups.insert(buffer).second;
    OVI_Unlock(OV_LOCK_PRINT);

    if (ovCore.core_ready) OV_LogLevel(level, "[POPUP] %s", buffer);
    if (!first_time) return 1;
    if (ovCore.core_ready && OV_IsMainThread()) return OVI_ShowPopupDialog(level, buffer, true);
    OVI_Lock(OV_LOCK_PRINT);
    g_popup_queue.emplace_back(level, buffer);
    OVI_Unlock(OV_LOCK_PRINT);
    return OV_POPUP_RESULT_OK;
}

void OVI_ShowQueuedPopups() {
    if (!ovCore.core_ready) return;
    OVI_Lock(OV_LOCK_PRINT);
    std::vector<std::pair<int32_t, std::string>> queued;
    queued.swap(g_popup_queue);
    OVI_Unlock(OV_LOCK_PRINT);
    for (const auto& popup : queued) OVI_ShowPopupDialog(popup.first, popup.second.c_str(), true);
}

void OVI_ResetPopups() {
    OVI_Lock(OV_LOCK_PRINT);
    g_raised_popups.clear();
    g_popup_queue.clear();
    OVI_Unlock(OV_LOCK_PRINT);
}

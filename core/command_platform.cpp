// Platform commands: window and cursor, clipboard, shell, path conversions, region and user name,
// file dialogs, the "Edit Value" dialog and account events. Every text result lives in a buffer of
// the command's own and is cut to it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "core/commands.h"
#include "core/core.h"
#include "fs/fs.h"
#include "input/controls.h"
#include "platform/desktop.h"
#include "platform/platform.h"

namespace {

constexpr size_t kPathBuffer = 512;
constexpr size_t kClipboardBuffer = 1024;
constexpr int32_t kAccountsEvent = 43;

bool Is(const char* command, const char* name) { return strcmp(command, name) == 0; }

// Copies a text into a command's buffer; null when it does not fit (a cut path names another file).
const char* Keep(const char* text, char* buffer, size_t size) {
    if (!text) return nullptr;
    size_t length = strlen(text);
    if (length >= size) return nullptr;
    memcpy(buffer, text, length + 1);
    return buffer;
}

// Copies and frees a converted path.
const char* KeepPath(char* converted, char* buffer) {
    const char* result = Keep(converted, buffer, kPathBuffer);
    free(converted);
    return result;
}

bool IsTrueWord(const char* text) {
    if (!text) return false;
    if (Is(text, "1")) return true;
    const char* word = "true";
    for (; *text && *word; ++text, ++word) {
        if (tolower(static_cast<unsigned char>(*text)) != *word) return false;
    }
    return *text == '\0' && *word == '\0';
}

// The scheme of a URL: letters first, then letters, digits, "+", "-" or "."; at least two characters
// so that a drive letter ("C:") is no scheme. Empty when the text has none.
size_t SchemeLength(const char* text) {
    if (!isalpha(static_cast<unsigned char>(text[0]))) return 0;
    size_t length = 1;
    while (isalnum(static_cast<unsigned char>(text[length])) || text[length] == '+' || text[length] == '-' ||
           text[length] == '.') {
        ++length;
    }
    return text[length] == ':' && length >= 2 ? length : 0;
}

bool HasScheme(const char* text, const char* scheme) {
    size_t length = strlen(scheme);
    if (SchemeLength(text) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    }
    return true;
}

// The shell opens whatever it is given, programs and local files included: only links go to it.
// A URL needs a scheme other than "file"; a mail link needs "mailto".
bool ShellOpen(const char* command, const char* target, bool mail) {
    bool allowed = target && (mail ? HasScheme(target, "mailto") : SchemeLength(target) > 0 && !HasScheme(target, "file"));
    if (!allowed) {
        ov->LogLevel(OV_LOG_WARNING, "%s refused '%s': not a %s link.", command, target ? target : "(null)",
                     mail ? "mailto:" : "web");
        return false;
    }
    intptr_t code = OVI_ShellOpen(target);
    ov->Log("ShellExecute open '%s' returned %x", target, static_cast<unsigned>(code));
    return true;
}

const char* ClipboardText() {
    static char text[kClipboardBuffer];
    char* copy = OVI_ClipboardGetText();
    text[0] = '\0';
    // A text that does not fit the buffer is given as empty, never cut.
    if (copy && strlen(copy) < kClipboardBuffer - 1) memcpy(text, copy, strlen(copy) + 1);
    free(copy);
    return text;
}

const char* FileDialog(const char* command, const char* filter) {
    static char result[kPathBuffer];
    if (!filter) return nullptr;
    // The dialog reads filter pairs up to an empty text: the argument gets that second terminator.
    size_t length = strlen(filter);
    char* filters = static_cast<char*>(calloc(length + 2, 1));
    if (!filters) return nullptr;
    memcpy(filters, filter, length);
    OVI_ClearControlStates(0, 254);
    char chosen[kPathBuffer];
    bool open = strstr(command, "Open") != nullptr;
    bool picked = OVI_FileDialog(open, filters, chosen, sizeof chosen);
    free(filters);
    if (!picked) return nullptr;
    OVI_NormaliseDialogPath(chosen);
    const char* path = KeepPath(OVI_ConvertNativeOSPathToStaticPath(chosen), result);
    if (!path) ov->LogLevel(OV_LOG_WARNING, "%s: '%s' lies outside the engine's folders.", command, chosen);
    return path;
}

const char* EditValue(const char* command, const char* initial) {
    static char result[kPathBuffer];
    char text[kPathBuffer];
    if (initial) OVI_EscapeEditValue(initial, text, sizeof text);
    const char* edited = OVI_EditValueDialog(command, initial ? text : nullptr);
    if (!edited) return nullptr;
    snprintf(result, sizeof result, "%s", edited);
    return result;
}

void PostAccountsEvent(const char* argument) {
    if (!argument) return;
    int32_t pair;
    if (strncmp(argument, "PairGamepad", 11) == 0) {
        pair = 1;
    } else if (strncmp(argument, "Logout", 6) == 0) {
        pair = 0;
    } else {
        return;
    }
    ovEvent event = {};
    event.word[0] = kAccountsEvent;
    event.word[1] = pair;
    ov->PostEvent(&event);
}

}  // namespace

void OVI_NormaliseDialogPath(char* path) {
    if (!path) return;
    for (char* c = path; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    // The root stays: a drive ("C:"), then the leading slashes ("/", "//server").
    size_t root = (path[0] && path[1] == ':') ? 2 : 0;
    while (path[root] == '/') ++root;
    // Folders are copied one by one; ".." takes back the last one copied, never the root.
    size_t length = strlen(path);
    char* out = path + root;
    const char* in = path + root;
    const char* end = path + length;
    char* written_end = out;
    while (in < end) {
        const char* slash = static_cast<const char*>(memchr(in, '/', static_cast<size_t>(end - in)));
        const char* next = slash ? slash : end;
        size_t piece = static_cast<size_t>(next - in);
        if (piece == 2 && in[0] == '.' && in[1] == '.') {
            while (written_end > out && *(written_end - 1) != '/') --written_end;
            if (written_end > out) --written_end;  // the slash before the removed folder
        } else {
            if (written_end > out) *written_end++ = '/';
            memmove(written_end, in, piece);
            written_end += piece;
        }
        in = slash ? slash + 1 : end;
    }
    *written_end = '\0';
}

void OVI_EscapeEditValue(const char* text, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t used = 0;
    for (; text && *text; ++text) {
        char escape = 0;
        switch (*text) {
            case '\b': escape = 'b'; break;
            case '\t': escape = 't'; break;
            case '\n': escape = 'n'; break;
            case '\r': escape = 'r'; break;
            case '"': escape = '"'; break;
            case '\\': escape = '\\'; break;
            default: break;
        }
        size_t needed = escape ? 2 : 1;
        if (used + needed > size - 1) break;
        if (escape) {
            out[used++] = '\\';
            out[used++] = escape;
        } else {
            out[used++] = *text;
        }
    }
    out[used] = '\0';
}

const char* OVI_PlatformCommand(const char* command, const char* argument) {
    if (Is(command, "ReadWindowMouseMessages")) {
        OVI_PumpMouseMoveMessages();
    } else if (Is(command, "ClipCursor")) {
        OVI_ClipCursorToWindow(IsTrueWord(argument));
    } else if (Is(command, "ReadMouseDelta")) {
        int32_t dx = 0, dy = 0;
        if (OVI_ReadMouseDelta(&dx, &dy)) {
            ov->SetKeyState(OV_MOUSE_DELTA_X, dx);
            ov->SetKeyState(OV_MOUSE_DELTA_Y, dy);
        }
    } else if (Is(command, "Clipboard_SetText")) {
        if (argument) OVI_ClipboardSetText(argument);
    } else if (Is(command, "Clipboard_GetText")) {
        return ClipboardText();
    } else if (Is(command, "OpenURL") || Is(command, "IPHONE_OpenURL")) {
        return ShellOpen(command, argument, false) ? "OK" : nullptr;
    } else if (Is(command, "GetNativeOSPath") || Is(command, "ConvertStaticPathToNativeOSPath")) {
        static char native[kPathBuffer];
        return argument ? KeepPath(OVI_ConvertStaticPathToNativeOSPath(argument), native) : nullptr;
    } else if (Is(command, "ConvertNativeOSPathToStaticPath")) {
        static char static_path[kPathBuffer];
        return argument ? KeepPath(OVI_ConvertNativeOSPathToStaticPath(argument), static_path) : nullptr;
    } else if (Is(command, "SetUGCBasePath")) {
        if (!argument || !argument[0]) return nullptr;
        OVI_SetNativeFolder(OV_FOLDER_UGC, argument);
        return "OK";
    } else if (Is(command, "ComposeMail")) {
        ShellOpen(command, argument, true);
    } else if (Is(command, "GetRegion")) {
        static char region[60];
        return OVI_UserRegion(region, sizeof region) ? region : nullptr;
    } else if (Is(command, "GetUserName")) {
        static char name[257];
        return OVI_UserName(name, sizeof name) ? name : nullptr;
    } else if (Is(command, "SystemInfo")) {
        return "DEPRECATED";
    } else if (Is(command, "OpenFileDialog") || Is(command, "SaveFileDialog")) {
        return FileDialog(command, argument);
    } else if (strncmp(command, "EditValue", 9) == 0) {
        return EditValue(command, argument);
    } else if (Is(command, "Accounts")) {
        PostAccountsEvent(argument);
    }
    return nullptr;
}

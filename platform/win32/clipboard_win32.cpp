// Clipboard text (CF_TEXT) for the string commands.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "platform/platform.h"

namespace {
// Returns a malloc'd copy of the first length bytes with a terminator added, or null when malloc
// fails, so the caller releases it with free.
char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(malloc(length + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
}  // namespace

bool OVI_ClipboardSetText(const char* text) {
    if (!text || !OpenClipboard(static_cast<HWND>(ovEngine.window))) return false;
    EmptyClipboard();
    bool done = true;
    size_t size = strlen(text) + 1;
    // The size counts the terminator, so an empty string (size 1) only empties the clipboard and
    // still reports success.
    if (size > 1) {
        done = false;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        void* memory = block ? GlobalLock(block) : nullptr;
        if (memory) {
            memcpy(memory, text, size);
            GlobalUnlock(block);
            // The clipboard owns the block once SetClipboardData accepts it.
            done = SetClipboardData(CF_TEXT, block) != nullptr;
            // A refused block still belongs to this process and must be freed here.
            if (!done) GlobalFree(block);
        } else if (block) {
            GlobalFree(block);
        }
    }
    CloseClipboard();
    return done;
}

char* OVI_ClipboardGetText() {
    char* result = nullptr;
    if (IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(static_cast<HWND>(ovEngine.window))) {
        HANDLE data = GetClipboardData(CF_TEXT);
        const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
        if (text) {
            // The block need not hold a terminator: never read past its end.
            SIZE_T size = GlobalSize(data);
            const void* end = memchr(text, '\0', size);
            result = CopyText(text, end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size);
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    // No text, no clipboard or a failed lock all yield a fresh empty string, so callers get a
    // string to free unless that allocation fails too.
    return result ? result : CopyText("", 0);
}

/*
 * Turns an unhandled exception into a text report and a minidump in the logs folder (or the
 * temporary folder), both named from the local time to the second, then shows one popup and ends
 * the process with the exception code. The report holds the code, the faulting address as module
 * plus offset, a stack walk of up to 48 frames, the last 30 log lines and the dump's path. The
 * dbghelp functions are looked up only when a crash is being reported. An interlocked flag lets
 * only the first fault write a report; any later one ends the process at once.
 * OVI_InstallCrashHandler must run once, early, to register the filter.
 */
#include "platform/win32/crash_win32.h"

#include <windows.h>
#include <dbghelp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/automation.h"
#include "fs/fs.h"
#include "log/log.h"
#include "system/system.h"
#include "system/system_library_win32.h"

namespace {

constexpr int kStackFramesMax = 48;
constexpr size_t kLogLinesInReport = 30;
// Zero until the first fault, when InterlockedExchange sets it to 1.
volatile LONG crashing;  // a second fault (in the report itself, or another thread) ends at once

// Names the common exception codes; any other code is reported as a plain "exception".
const char* ExceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_IN_PAGE_ERROR: return "page error";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        default: return "exception";
    }
}

// "prog.dll+0x1234" for an address inside a loaded module, the bare address otherwise.
void DescribeAddress(DWORD64 address, char* out, size_t size) {
    // With the unchanged-refcount flag the module handle is not counted, so nothing is released
    // afterwards.
    HMODULE module = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(address)), &module) &&
        module) {
        char path[MAX_PATH] = {};
        // Reading at most MAX_PATH - 1 characters leaves the zeroed last byte as a terminator even
        // for a cut path.
        GetModuleFileNameA(module, path, MAX_PATH - 1);
        const char* name = strrchr(path, '\\');
        name = name ? name + 1 : path;
        // The module handle is its base address: a module at 0x10000000 and an address of
        // 0x10001234 give "name+0x1234".
        snprintf(out, size, "%s+0x%llx", name,
                 static_cast<unsigned long long>(address - reinterpret_cast<uintptr_t>(module)));
        return;
    }
    snprintf(out, size, "0x%llx", static_cast<unsigned long long>(address));
}

// The folder for reports: logs:// when the engine knows it, else the system's temporary folder.
void ReportFolder(char* out, size_t size) {
    const char* logs = OVI_NativeFolder(OV_FOLDER_LOGS);
    if (logs && logs[0]) {
        snprintf(out, size, "%s", logs);
        // Separators become backslashes because the report names are joined with '\\'.
        for (char* c = out; *c; ++c) {
            if (*c == '/') *c = '\\';
        }
        // CreateDirectoryA fails harmlessly on an existing folder; only the attribute check
        // decides whether the folder is used.
        CreateDirectoryA(out, nullptr);
        if (GetFileAttributesA(out) != INVALID_FILE_ATTRIBUTES) return;
    }
    char temp[MAX_PATH] = {};
    DWORD length = GetTempPathA(MAX_PATH, temp);
    // The trailing separator is dropped because the caller appends its own; a failed GetTempPathA
    // leaves the current folder ".".
    if (length > 0 && (temp[length - 1] == '\\' || temp[length - 1] == '/')) temp[length - 1] = '\0';
    snprintf(out, size, "%s", length ? temp : ".");
}

// The debug help library loads only when a report is written: imported, every start would pay for it.
struct DebugHelp {
    // Each pointer is null when its function could not be found; WriteStack and WriteMinidump test
    // them before any call.
    decltype(&SymInitialize) initialize;
    decltype(&SymCleanup) cleanup;
    decltype(&StackWalk64) walk;
    decltype(&SymFunctionTableAccess64) function_table;
    decltype(&SymGetModuleBase64) module_base;
    decltype(&MiniDumpWriteDump) write_dump;
};

DebugHelp LoadDebugHelp() {
    DebugHelp help;
    help.initialize = OVI_SystemFunction<decltype(&SymInitialize)>("dbghelp.dll", "SymInitialize");
    help.cleanup = OVI_SystemFunction<decltype(&SymCleanup)>("dbghelp.dll", "SymCleanup");
    help.walk = OVI_SystemFunction<decltype(&StackWalk64)>("dbghelp.dll", "StackWalk64");
    help.function_table =
        OVI_SystemFunction<decltype(&SymFunctionTableAccess64)>("dbghelp.dll", "SymFunctionTableAccess64");
    help.module_base = OVI_SystemFunction<decltype(&SymGetModuleBase64)>("dbghelp.dll", "SymGetModuleBase64");
    help.write_dump = OVI_SystemFunction<decltype(&MiniDumpWriteDump)>("dbghelp.dll", "MiniDumpWriteDump");
    return help;
}

void WriteStack(FILE* report, EXCEPTION_POINTERS* exception, const DebugHelp& help) {
    // The copy keeps the exception's own record untouched for the minidump written after the walk.
    CONTEXT context = *exception->ContextRecord;  // StackWalk64 changes it
    STACKFRAME64 frame = {};
#if defined(_WIN64)
    DWORD machine = IMAGE_FILE_MACHINE_AMD64;
    frame.AddrPC.Offset = context.Rip;
    frame.AddrFrame.Offset = context.Rbp;
    frame.AddrStack.Offset = context.Rsp;
#else
    DWORD machine = IMAGE_FILE_MACHINE_I386;
    frame.AddrPC.Offset = context.Eip;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrStack.Offset = context.Esp;
#endif
    // Flat addressing: the offsets above are plain addresses.
    frame.AddrPC.Mode = frame.AddrFrame.Mode = frame.AddrStack.Mode = AddrModeFlat;
    HANDLE process = GetCurrentProcess();
    fprintf(report, "Stack:\n");
    if (!help.initialize || !help.cleanup || !help.walk || !help.function_table || !help.module_base) {
        fprintf(report, "  not available (dbghelp.dll could not be loaded)\n");
        return;
    }
    // Symbol initialisation may fail and the walk still runs; cleanup is only paired with a
    // successful initialisation.
    bool symbols = help.initialize(process, nullptr, TRUE) != FALSE;
    for (int i = 0; i < kStackFramesMax; ++i) {
        if (!help.walk(machine, process, GetCurrentThread(), &frame, &context, nullptr, help.function_table,
                       help.module_base, nullptr)) {
            break;
        }
        // A zero program counter ends the walk, as does a failed step or the 48-frame cap.
        if (frame.AddrPC.Offset == 0) break;
        char where[MAX_PATH + 32];
        DescribeAddress(frame.AddrPC.Offset, where, sizeof where);
        fprintf(report, "  #%02d %s\n", i, where);
    }
    if (symbols) help.cleanup(process);
}

void WriteLastLogLines(FILE* report) {
    fprintf(report, "Last log lines:\n");
    int32_t count = 0;
    while (count < static_cast<int32_t>(kLogLinesInReport) && OVI_LogRecentLine(static_cast<uint32_t>(count))) ++count;
    for (int32_t age = count - 1; age >= 0; --age) fprintf(report, "  %s\n", OVI_LogRecentLine(static_cast<uint32_t>(age)));
}

bool WriteMinidump(const char* path, EXCEPTION_POINTERS* exception, const DebugHelp& help) {
    if (!help.write_dump) return false;
    // CREATE_ALWAYS replaces any dump with the same name, such as one from a crash in the same
    // second.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // FALSE: the exception pointers lie in this process's own memory.
    MINIDUMP_EXCEPTION_INFORMATION information = {GetCurrentThreadId(), exception, FALSE};
    BOOL written = help.write_dump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &information,
                                     nullptr, nullptr);
    CloseHandle(file);
    // A failed dump is deleted so no partial file is left and the report says "not written".
    if (!written) DeleteFileA(path);
    return written != FALSE;
}

// The switch is read from the environment too: a crash may come before the engine has read it.
bool Automated() {
    // Only the first character is read: "1", "true" or "yes" switch automation on.
    const char* value = getenv("ORVEK_AUTOMATION");
    return OVI_Automation().enabled || (value && (value[0] == '1' || value[0] == 't' || value[0] == 'y'));
}

void ShowCrashPopup(const char* text) {
    if (Automated()) {
        // The default answer (OK) without a window; the text goes where a script reads it. Straight
        // to the system, without the C runtime's stream and its lock: the crash may have come while
        // that lock was held, and nothing is allocated from a heap that may be damaged.
        sys::WriteStandardError("[POPUP] ", 8);
        sys::WriteStandardError(text, strlen(text));
        sys::WriteStandardError("\n", 1);
        return;
    }
    // Task-modal and brought to the front, with no owner window, since the engine's window may be
    // in an unknown state.
    MessageBoxA(nullptr, text, "Orvek", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
    // A second fault ends with code 3 without touching the report being written.
    if (InterlockedExchange(&crashing, 1) != 0) TerminateProcess(GetCurrentProcess(), 3);
    const EXCEPTION_RECORD* record = exception->ExceptionRecord;
    DWORD code = record->ExceptionCode;
    char where[MAX_PATH + 32];
    DescribeAddress(reinterpret_cast<uintptr_t>(record->ExceptionAddress), where, sizeof where);

    char folder[MAX_PATH];
    ReportFolder(folder, sizeof folder);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Two crashes in the same second get the same names, and the later report overwrites the
    // earlier.
    char base[MAX_PATH + 64], report_path[MAX_PATH + 80], dump_path[MAX_PATH + 80];
    snprintf(base, sizeof base, "%s\\crash-%04d-%02d-%02d-%02d-%02d-%02d", folder, now.wYear, now.wMonth, now.wDay,
             now.wHour, now.wMinute, now.wSecond);
    snprintf(report_path, sizeof report_path, "%s.txt", base);
    snprintf(dump_path, sizeof dump_path, "%s.dmp", base);

    FILE* report = fopen(report_path, "w");
    if (report) {
        fprintf(report, "Orvek crash report\n");
        fprintf(report, "Exception: 0x%08lx (%s)\n", static_cast<unsigned long>(code), ExceptionName(code));
        // The first parameter is the access kind (0 read, 1 write, anything else treated as
        // execute), the second the address touched.
        if (code == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
            ULONG_PTR kind = record->ExceptionInformation[0];
            fprintf(report, "Access: %s at 0x%llx\n", kind == 0 ? "read" : kind == 1 ? "write" : "execute",
                    static_cast<unsigned long long>(record->ExceptionInformation[1]));
        }
        fprintf(report, "Address: %s\n", where);
        fprintf(report, "Thread: %lu\n", static_cast<unsigned long>(GetCurrentThreadId()));
        // The library is looked up only now, after the header lines are already in the file.
        DebugHelp help = LoadDebugHelp();
        WriteStack(report, exception, help);
        WriteLastLogLines(report);
        bool dumped = WriteMinidump(dump_path, exception, help);
        fprintf(report, "Minidump: %s\n", dumped ? dump_path : "not written");
        fclose(report);
    }

    char text[2 * MAX_PATH + 256];
    // After fclose the pointer only says whether the report file could be opened.
    if (report) {
        snprintf(text, sizeof text,
                 "The program stopped because of an error (0x%08lx, %s at %s).\n"
                 "A crash report was written to '%s'.",
                 static_cast<unsigned long>(code), ExceptionName(code), where, report_path);
    } else {
        snprintf(text, sizeof text,
                 "The program stopped because of an error (0x%08lx, %s at %s).\n"
                 "No crash report could be written to '%s'.",
                 static_cast<unsigned long>(code), ExceptionName(code), where, folder);
    }
    ShowCrashPopup(text);
    // The exception code is what the process would end with without this handler; never 0.
    TerminateProcess(GetCurrentProcess(), code ? code : 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void OVI_InstallCrashHandler() {
    // No system error box and no debugger: this handler reports the crash.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // The filter replaces any earlier unhandled-exception filter of the process.
    SetUnhandledExceptionFilter(OnUnhandledException);
}

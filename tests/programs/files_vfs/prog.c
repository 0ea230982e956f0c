/* Files end to end: reads a package entry that hides a loose file, a loose file beside the package,
 * an entry by a differently cased name, seeks inside an entry, reads two entries open at once,
 * writes and reads back a user file, lists a folder through a search path that maps to the package,
 * then quits. Every result is logged as "files-vfs: ..." for the test to check. */
#include <string.h>

#include "orvek.h"

static ovProgramDescriptor* program;

static void read_text(const char* label, const char* name) {
    ovEngineAPI* ov = program->ov;
    char text[128];
    int32_t n = 0;
    ovFileHandle* file = ov->OpenFile(name, "r");
    if (file) {
        n = ov->ReadFile(text, (int32_t)sizeof text - 1, file);
        ov->CloseFile(file);
    }
    text[n > 0 ? n : 0] = '\0';
    ov->Log("files-vfs: %s=%s", label, file ? text : "(missing)");
}

static bool OV_CALL init(void) {
    ovEngineAPI* ov = program->ov;
    ovFileHandle* file;
    ovFileList* list;
    int32_t i;
    char digits[4] = {0};

    read_text("hidden", "res://data/ui/hidden.txt");
    read_text("loose", "res://data/ui/loose.txt");
    read_text("cased", "res://data/UI/Packed-Only.TXT");

    file = ov->OpenFile("res://data/numbers.txt", "r");
    if (file) {
        ov->SeekFile(file, -3, OV_SEEK_END);
        ov->ReadFile(digits, 3, file);
        ov->Log("files-vfs: size=%d tail=%s tell=%d past-end-read=%d", (int)file->size, digits,
                (int)ov->TellFile(file), (int)ov->ReadFile(digits, 3, file));
        ov->CloseFile(file);
    }

    /* Two entries of one package open at once: each reads on from its own position. */
    {
        char a[4] = {0}, b[8] = {0}, c[4] = {0};
        ovFileHandle* first = ov->OpenFile("res://data/numbers.txt", "r");
        ovFileHandle* second = ov->OpenFile("res://data/ui/hidden.txt", "r");
        if (first && second) {
            ov->ReadFile(a, 3, first);
            ov->ReadFile(b, 6, second);
            ov->ReadFile(c, 3, first);
            ov->Log("files-vfs: interleaved=%s|%s|%s", a, b, c);
        }
        if (first) ov->CloseFile(first);
        if (second) ov->CloseFile(second);
    }

    file = ov->OpenFile("user://files-vfs.txt", "w");
    if (file) {
        ov->WriteFile("written", 7, file);
        ov->CloseFile(file);
    }
    read_text("user", "user://files-vfs.txt");
    ov->Log("files-vfs: deleted=%d", (int)ov->DeleteFile("user://files-vfs.txt"));

    ov->AddSearchPath("res://data/", false);
    read_text("relative", "ui/hidden.txt");
    list = ov->OVFS_FindFiles("ui", "*.txt", false);
    for (i = 0; i < list->count; ++i) ov->Log("files-vfs: listed %s", list->names[i]);
    ov->FreeDirectoryList(list);
    ov->Log("files-vfs: done");
    ov->Quit();
    return true;
}

static void OV_CALL shutdown(void) {}
static void OV_CALL update(float time_step) { (void)time_step; }
static void OV_CALL draw(float time_step) { (void)time_step; }
static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)type; (void)w1; (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->shutdown = shutdown;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->event = event;
    return true;
}

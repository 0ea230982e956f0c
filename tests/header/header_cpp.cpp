// A small game program written in C++11 against orvek.h alone. It must compile without a single
// warning; the layout of the binary interface is checked at compile time on the 32-bit target.
#include "orvek.h"

#include <cstdio>

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(ovProgramDescriptor) == 372, "ovProgramDescriptor");
static_assert(sizeof(ovParameters) == 104, "ovParameters");
static_assert(sizeof(ovEngineAPI) == 640, "ovEngineAPI");
static_assert(offsetof(ovEngineAPI, OpenFile) == 152, "OpenFile is slot 38");
static_assert(offsetof(ovEngineAPI, Shader) == 632, "the shader table is slot 158");
static_assert(sizeof(ovEvent) == 32, "ovEvent");
#endif
static_assert(sizeof(ovEvent) == 8 * sizeof(ovEventWord), "ovEvent");
static_assert(sizeof(ovScore) == 332, "ovScore");

namespace {

// Every callback below reaches the engine through this table, so it stays null until
// OV_GetProgramInterface copies descriptor->ov.
ovEngineAPI* engine = nullptr;
ovFont* font = nullptr;
ovMutex* scores_lock = nullptr;
// Passed by address to HttpRequest as its cancel flag; volatile so a write from another thread is
// read again.
volatile int32_t cancel_download = 0;

void OV_CALL Worker(void* argument) {
    ovDataBuffer* page = nullptr;
    // The mutex is held across the whole download, so anything else that locks scores_lock waits
    // until the request returns.
    engine->LockMutex(scores_lock);
    int32_t status = engine->HttpRequest(OV_HTTP_GET, static_cast<const char*>(argument), nullptr, nullptr, 0,
                                         &page, &cancel_download);
    engine->UnlockMutex(scores_lock);
    // page can still be null after the request, so its size is read only when it is set.
    engine->Log("download finished with %d (%d bytes)", status, page ? page->size : 0);
    engine->ReleaseDataBuffer(page);
}

bool OV_CALL Init() {
    font = engine->LoadFont("fonts/title.mft");
    scores_lock = engine->CreateMutex("scores");
    // Returns false, failing initialisation, when no thread is created; const_cast only changes
    // the type and the literal must never be written through it.
    return engine->CreateThread("download", Worker, const_cast<char*>("http://localhost/"), 0) != nullptr;
}

void OV_CALL Update(float) {
    ovDateTime now;
    engine->GetLocalDateTime(&now);
    if (engine->Cloud->IsAvailable()) engine->Cloud->Save("day", &now.day, sizeof(now.day));
    // A trigger pressed past halfway drives the left vibration motor at full strength.
    if (engine->GetAxisValue(OV_GAMEPAD(0, OV_GAMEPAD_LEFT_TRIGGER)) > 0.5f)
        engine->SetAxisValue(OV_GAMEPAD(0, OV_GAMEPAD_VIBRATION_LEFT), 1.0f);
}

void OV_CALL Draw(float) {
    float view[16];
    engine->GetViewTransform(view);
    // Pushed here and popped at the end of Draw, so each frame leaves the view transform as it
    // found it.
    engine->PushViewTransform(view);
    const float x0 = 0.0f, y0 = 0.0f, x1 = 100.0f, y1 = 50.0f;
    engine->DrawLine(&x0, &y0, &x1, &y1);
    // Zero-initialised, so vertex 0 sits at the origin and only vertex 1 is moved and coloured.
    ovLineVertices line = {};
    line.vertex[1].x = 10.0f;
    line.vertex[1].color = 0xff00ff00u;
    engine->DrawLineEx(&line);
    ovFileList* saves = engine->OVFS_FindFiles("docs://saves", "*.sav", false);
    for (int32_t i = 0; i < saves->count; ++i) engine->DrawText(font, 10.0f, 20.0f * i, "%s", saves->names[i]);
    engine->FreeDirectoryList(saves);
    engine->PopViewTransform();
}

} // namespace

extern "C" OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor,
                                                                 int32_t interface_version) {
    // Any other version is refused before the descriptor is touched.
    if (interface_version != OV_INTERFACE_VERSION) return false;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = Init;
    descriptor->update = Update;
    descriptor->draw = Draw;
    engine = descriptor->ov;
    return true;
}

int main() {
    ovProgramDescriptor descriptor = {};
    // shutdown and event are never assigned, so the zeroed descriptor must still hold null in
    // both.
    if (!OV_GetProgramInterface(&descriptor, OV_INTERFACE_VERSION) || descriptor.shutdown != nullptr ||
        descriptor.event != nullptr) {
        std::printf("the descriptor was not filled as expected\n");
        return 1;
    }
    // With 4-byte pointers, 160 slots give the 640 bytes asserted above.
    if (sizeof(ovEngineAPI) != 160 * sizeof(void*)) {
        std::printf("the engine API table does not have 160 slots\n");
        return 1;
    }
    return 0;
}

// Start-up, per-frame calls and activation of the input implementations.
#include "input/input_lifecycle.h"

#include <string>

#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "input/events.h"
#include "input/input_imp.h"
#include "input/xinput_imp.h"
#include "render/renderer.h"

// Shared by the lifecycle functions here and by OVI_PostWindowEvent, which reads event_queuing.
ovInputState ovInput;

void OVI_ResetInputState() {
    ovInput.count = 0;
    ovInput.event_queuing = false;
}

namespace {
constexpr int32_t kMaxInputs = 8;
// An activation change clears only codes 0..254. Mouse, pointer and game-pad codes keep their
// states.
constexpr int32_t kLastKeyboardCode = 254;

// The XInput object is a function-local static, so every call to OVI_StartInput yields the same
// object. This check keeps it from being listed twice.
bool IsListed(InputImp* input) {
    for (int32_t i = 0; i < ovInput.count; ++i) {
        if (ovInput.implementations[i] == input) return true;
    }
    return false;
}

// Input back ends are built in; the libraries the configuration names are only reported.
void LogIgnoredInputLibraries(const char* list) {
    if (!list) return;
    std::string names = list;
    size_t start = 0;
    // The loop runs once past the last comma, because start may equal the size. For " a, b ,," it
    // logs "a" and "b" and skips the empty pieces.
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) ov->LogLevel(OV_LOG_SYSTEM, "In static build mode. Ignoring InputImp Library: '%s'", name.c_str());
        start = end + 1;
    }
}
}  // namespace

// Starts loading the pad library early. OVI_StartInput later builds the XInput implementation over
// the same source object.
void OVI_PrepareInput() { OVI_SystemPadSource()->LoadAhead(); }

void OVI_StartInput() {
    ov->LogLevel(OV_LOG_SYSTEM, "Using static XInput InputImp.");
    static InputImpXInput xinput(OVI_SystemPadSource());
    if (!xinput.IsAvailable()) {
        ov->LogLevel(OV_LOG_WARNING, "XInput is not supported on this system.");
    } else if (!IsListed(&xinput) && ovInput.count < kMaxInputs) {
        ovInput.implementations[ovInput.count++] = &xinput;
    }
    LogIgnoredInputLibraries(ovConfig.input_library);
    // Initialize runs for every listed implementation on each call, including ones listed earlier,
    // and its result is ignored.
    for (int32_t i = 0; i < ovInput.count; ++i) ovInput.implementations[i]->Initialize(&ovEngine.context);
}

void OVI_PollInput() {
    for (int32_t i = 0; i < ovInput.count; ++i) ovInput.implementations[i]->Update();
}

void OVI_EndInputFrame() {
    for (int32_t i = 0; i < ovInput.count; ++i) ovInput.implementations[i]->EndFrame();
}

void OVI_ShutdownInput() {
    for (int32_t i = 0; i < ovInput.count; ++i) ovInput.implementations[i]->Shutdown();
    // Resetting the count stops polling and activation calls. The implementation objects are
    // statics and are not destroyed.
    ovInput.count = 0;
}

void OVI_SetApplicationActive(bool active) {
    // A call with the current state does nothing, not even clearing keys.
    if (active == ovEngine.application_active) return;
    ovEngine.application_active = active;
    if (!ovEngine.quit_requested.load()) {
        ovEvent event;
        ov->InitEvent(&event, OV_EVENT_ACTIVATION);
        // Word 1 is 0 when the application becomes active and 1 when it goes inactive. Once quit
        // is requested no event is posted, but the renderer and the inputs are still told.
        event.word[1] = active ? 0 : 1;
        OVI_PostWindowEvent(&event);
    }
    if (ovRender.ready && ovRender.implementation) ovRender.implementation->SetActive(active);
    for (int32_t i = 0; i < ovInput.count; ++i) ovInput.implementations[i]->SetActive(active);
    // The states are cleared through SetKeyState one code at a time, so each code passes its range
    // check.
    for (int32_t code = 0; code <= kLastKeyboardCode; ++code) ov->SetKeyState(code, 0);
}

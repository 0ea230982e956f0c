// The input back-end interface: implementations are polled every frame and turn their devices into
// control states, values and key events. The order of the virtual operations is fixed, and each
// one uses OV_METHOD, the convention of the engine's interface classes.
#pragma once

#include "orvek.h"

struct ovEngineContext;

class InputImp {
public:
    virtual ~InputImp() = default;
    virtual bool OV_METHOD IsAvailable() = 0;
    virtual const char* OV_METHOD GetName() = 0;
    virtual bool OV_METHOD Initialize(ovEngineContext* context) = 0;
    virtual void OV_METHOD Shutdown() = 0;
    virtual void OV_METHOD SetActive(bool active) = 0;
    virtual void OV_METHOD Update() = 0;    // frame start
    virtual void OV_METHOD EndFrame() = 0;  // after present
    // String commands the engine does not know itself; null when not handled.
    virtual const char* OV_METHOD HandleCommand(const char* command, const char* argument) = 0;
};

// The input implementations in use, polled in order, and whether events are queued for the frame.
struct ovInputState {
    InputImp* implementations[8];
    int32_t count;
    bool event_queuing;
};

extern ovInputState ovInput;
// No implementations, no event queuing (engine start-up).
void OVI_ResetInputState();

// The input back-end interface: implementations are polled every frame and turn their devices into
// control states, values and key events. The order of the virtual operations is fixed.
#pragma once

struct ovEngineContext;

class InputImp {
public:
    virtual ~InputImp() = default;
    virtual bool IsAvailable() = 0;
    virtual const char* GetName() = 0;
    virtual bool Initialize(ovEngineContext* context) = 0;
    virtual void Shutdown() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Update() = 0;    // frame start
    virtual void EndFrame() = 0;  // after present
    // String commands the engine does not know itself; null when not handled.
    virtual const char* HandleCommand(const char* command, const char* argument) = 0;
};

// Builds without XInput have no game pads: every pad reads as not connected.
#include "input/xinput_imp.h"

namespace {

class ovPadSourceNone : public ovPadSource {
public:
    bool GetState(int32_t, ovPadState*) override { return false; }
    void SetVibration(int32_t, uint16_t, uint16_t) override {}
    void Enable(bool) override {}
};

}  // namespace

ovPadSource* OVI_SystemPadSource() {
    static ovPadSourceNone source;
    return &source;
}

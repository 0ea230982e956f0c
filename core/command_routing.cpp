// No service answers string commands yet: every command passes on to the next handlers.
#include "core/command_routing.h"

bool OVI_RouteServiceCommand(const char*, const char*, const char** result) {
    if (result) *result = nullptr;
    return false;
}

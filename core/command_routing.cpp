// The string commands' door to the online services: the notification commands and the extension
// modules' command handlers. The purchase and game-centre front ends have no implementation of
// their own; their commands go to the modules at their early step, every other command at the
// module step, so each command is offered to the modules once.
#include "core/command_routing.h"

#include "services/modules.h"

bool OVI_RouteServiceCommand(const char* command, const char* parameters, const char** result) {
    return OVI_ServicesCommand(command, parameters, result);
}

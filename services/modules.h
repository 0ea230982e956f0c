// Extension modules: the module list (the local fallbacks and the optional platform module
// "module-steam.dll" from res://), resolving one implementation per service, the per-frame update,
// string commands offered to the modules, and shutdown.
#pragma once

#include <cstdint>

#include "services/module_abi.h"

// Start: builds the module list, initialises the modules, resolves and initialises the
// implementations (fills ovServices).
void OVI_LoadExtensionModules();

// Per-frame update. Every module is asked whether it holds the game; when one does, the returned
// time step is 0 and the modules and implementations are updated with 0.
float OVI_UpdateExtensionModules(float time_step);

// Shuts every module down, frees every module's implementations, destroys the modules and unloads
// their libraries; the service sub-tables then do nothing.
void OVI_ShutdownExtensionModules();

// A string command for the services: "SetLocalNotification" ("text;text;text;number", the number 5
// when absent) and "RemoveAllLocalNotifications" reach the notification implementation, then every
// command is offered to the modules in list order. True when a notification command was handled or
// a module answered; *result is then the first module's answer (or null).
bool OVI_ServicesCommand(const char* command, const char* parameters, const char** result);

// The module list, front first (tests, diagnostics).
int32_t OVI_ExtensionModuleCount();
ovExtensionModule* OVI_GetExtensionModule(int32_t index);

// The built-in local-fallback module (services/local_fallback_module.cpp).
ovExtensionModule* OVI_CreateLocalFallbackModule();

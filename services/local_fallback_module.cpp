// The built-in "Local Fallbacks" module: local or simulated leaderboards, the simulated cloud and the
// simulated friends, each only when the configuration's features ask for it.
#include <cstring>

#include "base/engine.h"
#include "services/local_services.h"
#include "services/modules.h"

namespace {

// Each pointer is null unless Initialize found its feature.
struct ovLocalFallbackModule : ovExtensionModule {
    CloudImplementation* cloud;
    LeaderboardsImplementation* leaderboards;
    SocialImplementation* social;
    // Enables the "GetPlayerOnlineID" answer in HandleCommand.
    bool simulated_leaderboards;
};

// Valid only for modules made by OVI_CreateLocalFallbackModule.
ovLocalFallbackModule* Self(ovExtensionModule* module) { return static_cast<ovLocalFallbackModule*>(module); }

// Shuts down and frees every implementation the module made (resolved or not).
void ReleaseImplementations(ovLocalFallbackModule* module) {
    // Each implementation is shut down before it is deleted. The pointers are then cleared, so
    // calling Shutdown and then Destroy releases nothing twice.
    BaseImplementation* implementations[] = {module->cloud, module->leaderboards, module->social};
    for (BaseImplementation* implementation : implementations) {
        if (!implementation) continue;
        implementation->Shutdown();
        delete implementation;
    }
    module->cloud = nullptr;
    module->leaderboards = nullptr;
    module->social = nullptr;
    module->simulated_leaderboards = false;
}

void* OV_THISCALL Destroy(ovExtensionModule* module, uint32_t flags) {
    ReleaseImplementations(Self(module));
    // The record itself is deleted only with OV_DESTROY_AND_FREE.
    if (flags & OV_DESTROY_AND_FREE) delete Self(module);
    return module;
}

int32_t OV_THISCALL GetInterfaceVersion(ovExtensionModule*) { return OV_EXTENSION_MODULE_VERSION; }

const char* OV_THISCALL GetName(ovExtensionModule*) { return "Local Fallbacks"; }

bool OV_THISCALL Initialize(ovExtensionModule* module, const ovEngineAPI* api) {
    ovLocalFallbackModule* self = Self(module);
    // If both features are set, SIMULATED_LEADERBOARDS wins over LOCAL_LEADERBOARDS.
    if (api->HasFeature("SIMULATED_LEADERBOARDS")) {
        self->leaderboards = OVI_CreateSimulatedLeaderboards();
        self->simulated_leaderboards = true;
    } else if (api->HasFeature("LOCAL_LEADERBOARDS")) {
        self->leaderboards = OVI_CreateLocalLeaderboards();
    }
    if (api->HasFeature("SIMULATED_CLOUD")) self->cloud = OVI_CreateSimulatedCloud();
    if (api->HasFeature("SIMULATED_SOCIAL")) self->social = OVI_CreateSimulatedSocial();
    // Returns true even when no feature was requested.
    return true;
}

void OV_THISCALL Shutdown(ovExtensionModule* module) { ReleaseImplementations(Self(module)); }

bool OV_THISCALL IsPausing(ovExtensionModule*) { return false; }

void OV_THISCALL Update(ovExtensionModule*, float) {}

const char* OV_THISCALL HandleCommand(ovExtensionModule* module, const char* command, const char*) {
    if (Self(module)->simulated_leaderboards && command && strcmp(command, "GetPlayerOnlineID") == 0) {
        return "SimulatedPlayer";
    }
    return nullptr;
}

// Each implementation is cast to its service object type; a service that was never created yields
// null.
void* OV_THISCALL GetImplementation(ovExtensionModule* module, int32_t kind) {
    ovLocalFallbackModule* self = Self(module);
    switch (kind) {
        case OV_SERVICE_CLOUD: return self->cloud ? static_cast<ovCloudObject*>(self->cloud) : nullptr;
        case OV_SERVICE_LEADERBOARDS:
            return self->leaderboards ? static_cast<ovLeaderboardsObject*>(self->leaderboards) : nullptr;
        case OV_SERVICE_SOCIAL: return self->social ? static_cast<ovSocialObject*>(self->social) : nullptr;
        default: return nullptr;
    }
}

// Aggregate initialization is positional, so this order must follow the field order of
// ovExtensionModuleSlots.
const ovExtensionModuleSlots kSlots = {
    Destroy, GetInterfaceVersion, GetName, Initialize, Shutdown, IsPausing, Update, HandleCommand, GetImplementation,
};

}  // namespace

ovExtensionModule* OVI_CreateLocalFallbackModule() {
    // Value-initialized, so all three implementations are null until Initialize runs. The caller
    // owns the module.
    auto* module = new ovLocalFallbackModule{};
    module->slots = &kSlots;
    return module;
}

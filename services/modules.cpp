// The module list and the resolution of the service implementations.
#include "services/modules.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "fs/fs.h"
#include "services/service_tables.h"
#include "system/system.h"

namespace {

constexpr const char* kSteamModuleFile = "module-steam.dll";
// This is the list's capacity. InsertAtFront destroys any module beyond it.
constexpr int32_t kMaxModules = 8;

struct ovModuleEntry {
    ovExtensionModule* module;
    // A non-null library is closed only after its module has been destroyed.
    void* library;     // null for the built-in modules
    bool initialised;  // false after a failed Initialize: the module is then left out
};

// Entry 0 is the front. It is asked first for implementations and commands.
ovModuleEntry module_table[kMaxModules];
int32_t module_count = 0;

struct ovKindName {
    int32_t kind;
    const char* name;
};

// Resolution, initialisation and update order.
constexpr ovKindName kServiceOrder[] = {
    {OV_SERVICE_CLOUD, "Cloud"},           {OV_SERVICE_LEADERBOARDS, "Leaderboards"},
    {OV_SERVICE_ACHIEVEMENTS, "Achievements"}, {OV_SERVICE_STATISTIC, "Statistic"},
    {OV_SERVICE_IN_APP_PURCHASE, "InAppPurchase"}, {OV_SERVICE_SOCIAL, "Social"},
    {OV_SERVICE_UGC, "UGC"},               {OV_SERVICE_NOTIFICATION, "Notification"},
};

// The resolved-implementation slot of a kind, viewed through the common header.
ovServiceObject** ResolvedSlot(int32_t kind) {
    // in_app_purchase already has the common object type. The other members are viewed through the
    // shared first word, the table pointer. Every kind in kServiceOrder has a case, so its callers
    // never get null.
    switch (kind) {
        case OV_SERVICE_CLOUD: return reinterpret_cast<ovServiceObject**>(&ovServices.cloud);
        case OV_SERVICE_LEADERBOARDS: return reinterpret_cast<ovServiceObject**>(&ovServices.leaderboards);
        case OV_SERVICE_ACHIEVEMENTS: return reinterpret_cast<ovServiceObject**>(&ovServices.achievements);
        case OV_SERVICE_STATISTIC: return reinterpret_cast<ovServiceObject**>(&ovServices.statistic);
        case OV_SERVICE_IN_APP_PURCHASE: return &ovServices.in_app_purchase;
        case OV_SERVICE_SOCIAL: return reinterpret_cast<ovServiceObject**>(&ovServices.social);
        case OV_SERVICE_UGC: return reinterpret_cast<ovServiceObject**>(&ovServices.ugc);
        case OV_SERVICE_NOTIFICATION: return reinterpret_cast<ovServiceObject**>(&ovServices.notification);
        default: return nullptr;
    }
}

void InsertAtFront(ovExtensionModule* module, void* library) {
    if (!module) return;
    // A module that does not fit is destroyed and freed, and then its library is closed.
    if (module_count == kMaxModules) {
        ov->LogLevel(OV_LOG_WARNING, "Too many extension modules; '%s' is left out.", module->slots->GetName(module));
        module->slots->Destroy(module, OV_DESTROY_AND_FREE);
        if (library) sys::CloseLibrary(library);
        return;
    }
    // The existing entries move up one place. For example, with 2 entries, entries 0 and 1 become
    // 1 and 2, and the new module takes 0.
    memmove(&module_table[1], &module_table[0], sizeof(ovModuleEntry) * static_cast<size_t>(module_count));
    module_table[0] = {module, library, true};
    ++module_count;
}

// This popup follows the specific one on each failure, except on a version mismatch.
void ReportUnusableModule(const char* file) { ov->ShowPopup(OV_LOG_WARNING, "Unable to load module '%s' interface.", file); }

// Loads a platform module library from res:// and puts it at the front of the list. Every failure
// is reported and leaves nothing loaded.
void LoadModuleFile(const char* file) {
    ov->Log("Registering module from file '%s'", file);
    std::string static_name = std::string("res://") + file;
    // A null native path leads to the same "unable to load" path as a library that fails to open.
    char* native = OVI_ConvertStaticPathToNativeOSPath(static_name.c_str());
    void* library = native ? sys::OpenLibrary(native) : nullptr;
    free(native);
    if (!library) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to load module '%s'.", file);
        ReportUnusableModule(file);
        return;
    }
    auto get_module = reinterpret_cast<ovGetExtensionModuleFunction>(sys::FindSymbol(library, OV_EXTENSION_MODULE_EXPORT));
    if (!get_module) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to get module '%s' interface '%s'.", file, OV_EXTENSION_MODULE_EXPORT);
        sys::CloseLibrary(library);
        ReportUnusableModule(file);
        return;
    }
    ovExtensionModule* module = get_module();
    // A module without a table cannot be called, not even to destroy it, so only the library is
    // closed.
    if (!module || !module->slots) {
        ov->ShowPopup(OV_LOG_WARNING, "Call to module '%s' interface '%s' returned null.", file,
                      OV_EXTENSION_MODULE_EXPORT);
        sys::CloseLibrary(library);
        ReportUnusableModule(file);
        return;
    }
    int32_t version = module->slots->GetInterfaceVersion(module);
    if (version != OV_EXTENSION_MODULE_VERSION) {
        ov->ShowPopup(OV_LOG_WARNING, "Module '%s' interface version mismatch. (%d != %d)", file, version,
                      OV_EXTENSION_MODULE_VERSION);
        // A module of another version may lay out its table differently: it is not called again,
        // not even to destroy it, before its library goes.
        sys::CloseLibrary(library);
        return;
    }
    InsertAtFront(module, library);
}

const char* ModuleName(ovExtensionModule* module) {
    const char* name = module->slots->GetName(module);
    return name ? name : "";
}

// For each kind, the first initialised module in list order that returns a non-null object wins. A
// kind no module offers stays null.
void ResolveImplementations() {
    ov->LogLevel(OV_LOG_SYSTEM, "Resolving implementations inside extensions modules.");
    for (const ovKindName& service : kServiceOrder) {
        ovServiceObject** slot = ResolvedSlot(service.kind);
        *slot = nullptr;
        for (int32_t i = 0; i < module_count; ++i) {
            if (!module_table[i].initialised) continue;
            ovExtensionModule* module = module_table[i].module;
            auto* implementation = static_cast<ovServiceObject*>(module->slots->GetImplementation(module, service.kind));
            if (!implementation) continue;
            *slot = implementation;
            ov->Log("Using %s implementation from module '%s'", service.name, ModuleName(module));
            break;
        }
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Initializing resolved implementations inside extensions modules.");
    // Initialize runs only after every kind is resolved, in kServiceOrder order. Its result is not
    // checked.
    for (const ovKindName& service : kServiceOrder) {
        ovServiceObject* implementation = *ResolvedSlot(service.kind);
        if (implementation) implementation->slots->Initialize(implementation);
    }
}

}  // namespace

void OVI_LoadExtensionModules() {
    // After the three inserts the list is [local fallback, platform module, local fallback].
    // Without the platform module it is [local fallback, local fallback].
    InsertAtFront(OVI_CreateLocalFallbackModule(), nullptr);
    if (ov->HasFeature("STEAM")) LoadModuleFile(kSteamModuleFile);
    // The second local-fallback module stands at the front: the local fallbacks are asked first.
    InsertAtFront(OVI_CreateLocalFallbackModule(), nullptr);

    // A module that fails to initialise stays in the list. It is skipped by resolution, updates
    // and commands, but is still destroyed at shutdown.
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        if (module->slots->Initialize(module, ov)) continue;
        module_table[i].initialised = false;
        ov->ShowPopup(OV_LOG_WARNING, "Failed to initialize extension '%s'", ModuleName(module));
    }
    ResolveImplementations();

    // This has to follow resolution, because ResolveImplementations is what fills
    // ovServices.notification.
    ovNotificationObject* notification = ovServices.notification;
    if (notification && ov->HasFeature("REGISTER_FOR_LOCAL_NOTIFICATIONS_ON_LAUNCH")) {
        notification->slots->RegisterForNotifications(notification);
    }
}

float OVI_UpdateExtensionModules(float time_step) {
    bool pausing = false;
    // Every initialised module is asked before any update. One pausing module makes all modules
    // and the caller see a time step of 0.
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        if (module_table[i].initialised && module->slots->IsPausing(module)) pausing = true;
    }
    if (pausing) time_step = 0.0f;
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        if (module_table[i].initialised) module->slots->Update(module, time_step);
    }
    // Implementations are updated after all modules, in kServiceOrder order.
    for (const ovKindName& service : kServiceOrder) {
        ovServiceObject* implementation = *ResolvedSlot(service.kind);
        if (implementation) implementation->slots->Update(implementation);
    }
    return time_step;
}

void OVI_ShutdownExtensionModules() {
    // The sub-tables stop reaching the implementations before they go.
    ovServices = ovServiceImplementations{};
    // Shutdown goes only to initialised modules, but every module is destroyed. Each library is
    // closed after its module, since the destroy code lives in that library.
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        if (module_table[i].initialised) module->slots->Shutdown(module);
    }
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        module->slots->Destroy(module, OV_DESTROY_AND_FREE);
        if (module_table[i].library) sys::CloseLibrary(module_table[i].library);
        module_table[i] = {};
    }
    // With the table emptied and the count at 0, the list can be built again by
    // OVI_LoadExtensionModules.
    module_count = 0;
}

bool OVI_ServicesCommand(const char* command, const char* parameters, const char** result) {
    if (result) *result = nullptr;
    if (!command) return false;
    bool handled = false;
    ovNotificationObject* notification = ovServices.notification;
    if (notification && strcmp(command, "SetLocalNotification") == 0) {
        // Three texts and a number, separated by ";"; missing texts are empty, a missing number is 5.
        std::string fields[4];
        int32_t field = 0;
        // Only the first three ";" split fields, and later ones stay in the fourth. For example,
        // "a;b" gives "a", "b", "" and the number 5, while "x;y;z;12;3" gives the fourth field
        // "12;3", which atoi reads as 12.
        for (const char* at = parameters ? parameters : ""; *at; ++at) {
            if (*at == ';' && field < 3) {
                ++field;
            } else {
                fields[field] += *at;
            }
        }
        int32_t value = field == 3 && !fields[3].empty() ? atoi(fields[3].c_str()) : 5;
        notification->slots->SetLocalNotification(notification, fields[0].c_str(), fields[1].c_str(),
                                                  fields[2].c_str(), value);
        handled = true;
    } else if (notification && strcmp(command, "RemoveAllLocalNotifications") == 0) {
        notification->slots->RemoveAllLocalNotifications(notification);
        handled = true;
    }
    // The modules are asked even after a notification command was handled. The first non-null
    // answer ends the loop and becomes *result.
    for (int32_t i = 0; i < module_count; ++i) {
        ovExtensionModule* module = module_table[i].module;
        if (!module_table[i].initialised) continue;
        const char* answer = module->slots->HandleCommand(module, command, parameters ? parameters : "");
        if (!answer) continue;
        if (result) *result = answer;
        return true;
    }
    return handled;
}

int32_t OVI_ExtensionModuleCount() { return module_count; }

ovExtensionModule* OVI_GetExtensionModule(int32_t index) {
    // An index out of range, negative included, yields null.
    return index >= 0 && index < module_count ? module_table[index].module : nullptr;
}

// Configuration: res://prog.xml (identity, variants, packages, features) and res://developer.xml
// (developer mode, logging, console, forced variant and resolution), read once at start-up into
// the engine descriptor, the options of the engine record (base/engine.h) and of the log
// (log/log.h), and the record below. Also the package lists
// with their conditions, the graphics-package choice, the manifest registry and the resource-node
// lookup through manifests.
#pragma once

#include <cstdint>

#include "data/data_manager.h"

// The platform and screen size class this build reports (WINDOWS, LARGE).
constexpr int32_t kPlatformCode = 1;
constexpr int32_t kScreenSizeClass = 2;

struct ovConfiguration {
    // Heap texts; null where the table of values says "none".
    char* renderer_library;    // "ri_d3d8.dll" unless the variant names one
    char* sound_library;       // "si_tarn.dll"; "STATIC" in developer mode until a variant names one
    char* input_library;
    char* control_interfaces;
    char* locale;              // also the descriptor's locale
    char* packages;
    char* addon_packages;
    char* gfx_packages;
    char* developer_packages;
    char* sfx_package;         // "data-sfx-" + the platform's sound-effect format
    char* music_package;       // "data-music-" + the platform's music format
    char* supported_resolutions;  // "*" for all
    char* forced_variant;
    char* variant_name;        // id of the chosen variant node
    char* pak_folder;          // ends with "/"
    char* console_toggle_key_name;

    // The developer's forced window size (0 when none) and the feature strings of prog.xml and
    // developer.xml and of the chosen variant; the display and HasFeature read them.
    int32_t forced_width;
    int32_t forced_height;
    char* application_features;
    char* variant_features;

    bool resolution_forced;    // force_resolution given: the override source below is set
    int32_t override_width;
    int32_t override_height;

    // Manifests in registration order: the name and the first array of its database.
    char** manifest_names;
    ovDataArray** manifest_arrays;
    int32_t manifest_count;
    int32_t manifest_capacity;

    // Process exit and the popup dialog used where the configuration cannot go on; tests replace
    // them (a reset keeps what is set and fills in the engine's own where nothing is).
    void (*exit_process)(int32_t code);
    int32_t (*show_popup_dialog)(int32_t level, const char* text, bool already_logged);
};

extern ovConfiguration ovConfig;

// A variant named a renderer library: the start-up (core/boot.cpp) chooses the renderer object for
// it at once and rebuilds the API table for its colour order.
void OVI_UseNamedRenderer(const char* library);

// Frees every text and manifest of the record and the feature strings (start of a read, tests).
void OVI_ResetConfiguration();
// No forced window size (engine start-up; the configuration read sets it).
void OVI_ResetForcedSize();

// Package lists: up to 32 ","-separated entries; "@condition:name" entries are conditional.
void OVI_AddPackageList(const char* list, bool priority);
void OVI_RemovePackageList(const char* list);
// Removes every graphics package and mounts the one nearest to the descriptor's height.
void OVI_ChooseGraphicsPackage();
// Whether a package condition holds for the active descriptor ("res>=1280x720", "feature=X", ...).
bool OVI_PackageConditionHolds(const char* condition);

// Whether `name` is a token of `features` (delimited by the text's ends, " ", "," or ";").
bool OVI_IsFeatureOf(const char* features, const char* name);

// Registers a manifest file (skipped when already registered or missing).
void OVI_AddManifest(const char* name);
// The manifest node for a resource name, also with ".png", ".jpg", ".tga" or ".bms" appended
// when the name has no extension; null when no manifest lists it.
ovDataNode* OVI_FindResourceNode(const char* name);

// Platform names and codes, screen size classes, standard audio formats.
const char* OVI_PlatformName(int32_t code);
int32_t OVI_ParsePlatform(const char* text);
const char* OVI_ScreenSizeClassName(int32_t size_class);
int32_t OVI_ParseScreenSizeClass(const char* text);
const char* OVI_StandardMusicFormat(int32_t platform);
const char* OVI_StandardSoundEffectFormat(int32_t platform);

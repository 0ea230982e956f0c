// The installed DirectX version: asked from the DirectX diagnostic provider, or inferred from the
// versions of DirectX files in the system folder when the provider is missing. COM, OLE automation
// and the version library load here, with the Direct3D renderer's check, not with the executable.
#include <windows.h>
#include <initguid.h>  // the provider's GUIDs are defined in this file only
#include <dxdiag.h>
#include <oleauto.h>

#include <cstdint>
#include <cstdio>

#include "platform/directx_version.h"
#include "system/system_library_win32.h"

namespace {

// The functions of ole32, oleaut32 and version this file calls, looked up on first use.
#define OV_SYSTEM_FUNCTION(library, name) OVI_SystemFunction<decltype(&::name)>(library, #name)

// A version as major, minor and an optional letter, the form OVI_PackDirectXVersion takes.
struct ovDirectXVersion {
    int32_t major;
    int32_t minor;
    char letter;  // ' ' for none
};

bool ReadUnsigned(IDxDiagContainer* container, const wchar_t* name, uint32_t* value) {
    // VariantClear runs on both paths so any string GetProp stored in the variant is released.
    auto variant_clear = OV_SYSTEM_FUNCTION("oleaut32.dll", VariantClear);
    if (!variant_clear) return false;
    VARIANT variant = {};  // VT_EMPTY, as VariantInit leaves it
    bool ok = SUCCEEDED(container->GetProp(name, &variant)) && variant.vt == VT_UI4;
    if (ok) *value = variant.ulVal;
    variant_clear(&variant);
    return ok;
}

bool ReadLetter(IDxDiagContainer* container, const wchar_t* name, char* letter) {
    auto variant_clear = OV_SYSTEM_FUNCTION("oleaut32.dll", VariantClear);
    if (!variant_clear) return false;
    VARIANT variant = {};  // VT_EMPTY, as VariantInit leaves it
    bool ok = SUCCEEDED(container->GetProp(name, &variant)) && variant.vt == VT_BSTR && variant.bstrVal;
    if (ok) {
        char text[8] = "";
        // Only the first wide character is converted; an empty string leaves the letter a space.
        WideCharToMultiByte(CP_ACP, 0, variant.bstrVal, 1, text, sizeof text - 1, nullptr, nullptr);
        *letter = text[0] ? text[0] : ' ';
    }
    variant_clear(&variant);
    return ok;
}

bool AskDiagnosticProvider(ovDirectXVersion* version) {
    auto initialise = OV_SYSTEM_FUNCTION("ole32.dll", CoInitialize);
    auto create_instance = OV_SYSTEM_FUNCTION("ole32.dll", CoCreateInstance);
    auto uninitialise = OV_SYSTEM_FUNCTION("ole32.dll", CoUninitialize);
    if (!initialise || !create_instance || !uninitialise) return false;
    // Uninitialisation below is paired only with a successful initialisation, S_FALSE included.
    HRESULT initialised = initialise(nullptr);
    bool found = false;
    IDxDiagProvider* provider = nullptr;
    if (SUCCEEDED(create_instance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                   reinterpret_cast<void**>(&provider))) && provider) {
        DXDIAG_INIT_PARAMS parameters = {};
        parameters.dwSize = sizeof parameters;
        parameters.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
        parameters.bAllowWHQLChecks = FALSE;
        IDxDiagContainer* root = nullptr;
        IDxDiagContainer* system_info = nullptr;
        // The chain stops at the first failing step; whatever interfaces were obtained are
        // released below.
        if (SUCCEEDED(provider->Initialize(&parameters)) && SUCCEEDED(provider->GetRootContainer(&root)) && root &&
            SUCCEEDED(root->GetChildContainer(L"DxDiag_SystemInfo", &system_info)) && system_info) {
            uint32_t major = 0, minor = 0;
            char letter = ' ';
            // All three properties must read, or version stays untouched and the caller falls back
            // to the files.
            if (ReadUnsigned(system_info, L"dwDirectXVersionMajor", &major) &&
                ReadUnsigned(system_info, L"dwDirectXVersionMinor", &minor) &&
                ReadLetter(system_info, L"szDirectXVersionLetter", &letter)) {
                version->major = static_cast<int32_t>(major);
                version->minor = static_cast<int32_t>(minor);
                version->letter = letter;
                found = true;
            }
        }
        if (system_info) system_info->Release();
        if (root) root->Release();
        provider->Release();
    }
    if (SUCCEEDED(initialised)) uninitialise();
    return found;
}

// File version as (major.minor, build.revision) words; false when the file has none.
bool FileVersion(const char* folder, const char* file, DWORD* high, DWORD* low) {
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%s\\%s", folder, file);
    auto info_size = OV_SYSTEM_FUNCTION("version.dll", GetFileVersionInfoSizeA);
    auto info = OV_SYSTEM_FUNCTION("version.dll", GetFileVersionInfoA);
    auto query = OV_SYSTEM_FUNCTION("version.dll", VerQueryValueA);
    if (!info_size || !info || !query) return false;
    DWORD ignored = 0;
    DWORD size = info_size(path, &ignored);
    // A size of 0 means the file is missing or has no version resource.
    if (size == 0) return false;
    void* block = HeapAlloc(GetProcessHeap(), 0, size);
    if (!block) return false;
    bool ok = false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed file information block.
    if (info(path, 0, size, block) && query(block, "\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
        length >= sizeof *fixed) {
        *high = fixed->dwFileVersionMS;
        *low = fixed->dwFileVersionLS;
        ok = true;
    }
    HeapFree(GetProcessHeap(), 0, block);
    return ok;
}

struct ovVersionRow {
    const char* file;
    uint16_t v4[4];  // least file version for major version 4 (or any major when v5 is unused)
    uint16_t v5[4];  // least file version for major version 5; all zero when the row has one version
    ovDirectXVersion result;
};

// Rows run from oldest to newest and every matching row overwrites the result, so the newest row
// whose file reaches its least version wins.
const ovVersionRow kVersionRows[] = {
    {"ddraw.dll", {4, 2, 0, 95}, {}, {1, 0, ' '}},
    {"ddraw.dll", {4, 3, 0, 1096}, {}, {2, 0, ' '}},
    {"ddraw.dll", {4, 4, 0, 68}, {}, {3, 0, ' '}},
    {"d3drg8x.dll", {4, 4, 0, 70}, {}, {3, 0, 'a'}},
    {"ddraw.dll", {4, 5, 0, 155}, {}, {5, 0, ' '}},
    {"ddraw.dll", {4, 6, 0, 318}, {}, {6, 0, ' '}},
    {"ddraw.dll", {4, 6, 0, 436}, {}, {6, 1, ' '}},
    {"dplayx.dll", {4, 6, 3, 518}, {}, {6, 1, 'a'}},
    {"ddraw.dll", {4, 7, 0, 700}, {}, {7, 0, ' '}},
    {"dinput.dll", {4, 7, 0, 716}, {}, {7, 0, 'a'}},
    {"ddraw.dll", {4, 8, 0, 400}, {5, 1, 2258, 400}, {8, 0, ' '}},
    {"d3d8.dll", {4, 8, 1, 881}, {5, 1, 2600, 881}, {8, 1, ' '}},
    {"d3d8.dll", {4, 8, 1, 901}, {5, 1, 2600, 901}, {8, 1, 'a'}},
    {"mpg2splt.ax", {6, 3, 1, 885}, {}, {8, 1, 'b'}},
    {"dpnet.dll", {4, 9, 0, 134}, {5, 2, 3677, 134}, {8, 2, ' '}},
};

// Packs four 16-bit parts into one comparable number: {4, 8, 0, 400} becomes 0x0004000800000190.
uint64_t Packed(const uint16_t v[4]) {
    return (static_cast<uint64_t>(v[0]) << 48) | (static_cast<uint64_t>(v[1]) << 32) |
           (static_cast<uint64_t>(v[2]) << 16) | v[3];
}

void InferFromFiles(ovDirectXVersion* version) {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, sizeof folder);
    // A zero or too-large length means the folder could not be read, leaving the version 0.0.
    if (length == 0 || length >= sizeof folder) return;
    for (const ovVersionRow& row : kVersionRows) {
        DWORD high, low;
        if (!FileVersion(folder, row.file, &high, &low)) continue;
        // The same layout as Packed, since the high word holds major and minor and the low word
        // build and revision.
        uint64_t file_version = (static_cast<uint64_t>(high) << 32) | low;
        uint16_t file_major = static_cast<uint16_t>(high >> 16);
        bool two_versions = row.v5[0] != 0;
        // Rows with two versions compare a major-5 file with v5 and a major-4 file with v4 and
        // skip other majors; ddraw.dll 5.1.2600.x meets 5.1.2258.400 and gives 8.0.
        const uint16_t* least = two_versions && file_major == 5 ? row.v5 : row.v4;
        if (two_versions && file_major != 4 && file_major != 5) continue;
        if (file_version >= Packed(least)) *version = row.result;
    }
    DWORD high, low;
    // Any readable d3d9.dll overrides every row with 9.0.
    if (FileVersion(folder, "d3d9.dll", &high, &low)) *version = {9, 0, ' '};
}

}  // namespace

bool OVI_DetectDirectXVersion(uint32_t* packed, char* text, size_t text_size) {
    if (packed) *packed = 0;
    if (text && text_size) text[0] = '\0';
    ovDirectXVersion version = {0, 0, ' '};
    // The provider is asked first; the files are read only when it fails.
    if (!AskDiagnosticProvider(&version)) InferFromFiles(&version);
    uint32_t value = OVI_PackDirectXVersion(version.major, version.minor, version.letter, text, text_size);
    if (packed) *packed = value;
    // Always true: when nothing is found, version 0.0 with no letter is what gets packed.
    return true;
}

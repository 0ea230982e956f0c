// The renderer library name from the configuration.
#include <string>

#include "platform/platform.h"

namespace {
std::string renderer_library = "ri_d3d8.dll";
}  // namespace

void OVI_SetRendererLibraryName(const char* name) { renderer_library = name ? name : ""; }

const char* OVI_RendererLibraryName() { return renderer_library.c_str(); }

// Reading and validating shader definition files. The checks run in a fixed order and stop at the
// first failure, whose text names the part of the file that is wrong.
#include "shader/registry/shader_definition.h"

#include <cstdlib>
#include <cstring>

#include "data/data_manager.h"
#include "shader/registry/shader_registry.h"

// These texts are also the results of the checks in OVI_ReadShaderDefinition, which stores the
// first failing one in definition->error. They are declared in the header in the order the checks
// run.
const char* const kShaderFileMissing = "File doesn't exist";
const char* const kShaderInvalidVersion = "File is of invalid version";
const char* const kShaderInvalidVertexInput = "Vertex input is invalid";
const char* const kShaderInvalidVertexConstants = "Vertex constants are invalid";
const char* const kShaderInvalidVertexOutput = "Vertex output is invalid";
const char* const kShaderInvalidPixelConstants = "Pixel constants are invalid";
const char* const kShaderInvalidPixelTextures = "Pixel textures are invalid";
const char* const kShaderInvalidPixelOutput = "Pixel output is invalid";
const char* const kShaderInvalidSources = "Source code is invalid";

namespace {

// This is the longest target name OVI_ShaderTargetList accepts; its copy buffer holds this many
// characters plus the terminator.
constexpr int32_t kTargetNameLimit = 15;

// Null on either side never compares equal, so an absent parameter matches no name.
bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Integers of the info array: missing or unparsable counts as 0.
long Integer(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // strtol parses a leading number and ignores the rest: "12abc" gives 12, while "abc" leaves
    // end at text and gives 0.
    return end == text ? 0 : value;
}

// An absent array counts as empty, so an optional section missing from the file passes its loop
// with nothing read.
int32_t NodeCount(const ovDataArray* array) { return array ? array->node_count : 0; }

const ovDataNode* Node(const ovDataArray* array, int32_t index) { return OVI_GetNode(array, index); }

// A stage's constant values live in one block; its size (count x element size, summed) must stay a
// plain int, so absurd counts make the constants invalid instead of overflowing it.
constexpr long kMaximumConstantCount = 0xFFFF;
constexpr int64_t kMaximumConstantBytes = int64_t(1) << 24;

bool ReadConstants(const ovDataArray* array, std::vector<ovslConstant>* constants) {
    int64_t bytes = 0;
    for (int32_t i = 0; i < NodeCount(array); ++i) {
        const ovDataNode* node = Node(array, i);
        const char* id = OVI_GetParameter(node, "id");
        int32_t type = OVI_ShaderConstantType(OVI_GetParameter(node, "type"));
        const char* count_text = OVI_GetParameter(node, "count");
        // An absent count means a single element; a count that is given but is zero, negative or
        // unparsable is rejected below.
        long count = count_text ? Integer(count_text) : 1;
        int32_t semantic = OVI_ShaderConstantSemantic(OVI_GetParameter(node, "semantic"));
        // A missing semantic reads as plain (1), while an unknown semantic name reads as 0 and
        // fails here, as do an unknown type and a missing id.
        if (!id || !type || count <= 0 || count > kMaximumConstantCount || !semantic) return false;
        bytes += int64_t(count) * OVI_ShaderConstantElementSize(type);
        // The sum is checked after each constant, so it grows by at most 0xFFFF elements of at
        // most 64 bytes per step. It stays far inside int64, and the total the registry later sums
        // into an int always fits.
        if (bytes > kMaximumConstantBytes) return false;
        constants->push_back({id, type, static_cast<int>(count), semantic});
    }
    return true;
}

// Anything other than COLOR or POSITION, including a missing semantic, is taken as a texture
// coordinate, so this never rejects an output.
int32_t OutputSemantic(const char* name) {
    if (Same(name, "COLOR")) return OVSL_OUTPUT_COLOR;
    if (Same(name, "POSITION")) return OVSL_OUTPUT_POSITION;
    return OVSL_OUTPUT_TEXTURE_COORDINATE;  // absent or unknown
}

bool ReadSources(const ovDataArray* array, std::vector<ovslSource>* sources) {
    for (int32_t i = 0; i < NodeCount(array); ++i) {
        const ovDataNode* node = Node(array, i);
        const char* type = OVI_GetParameter(node, "type");
        // Stage 0 marks an unknown or missing type, and the node fails below.
        int stage = Same(type, "pixel") ? OVSL_STAGE_PIXEL : Same(type, "vertex") ? OVSL_STAGE_VERTEX : 0;
        const char* list = OVI_GetParameter(node, "target");
        int32_t mask = OVI_ShaderTargetList(list);
        const char* text = OVI_GetParameter(node, "DATA");
        if (!stage || mask < 0 || !text) return false;
        // An absent or empty target list makes a source for all targets; its stored mask is 0, and
        // such sources are counted apart from the overlap test.
        bool all = !list || !*list;
        sources->push_back({text, stage, all, all ? 0 : mask});
    }
    // Per stage: one source for all targets at most, explicit lists never share a target, and both
    // stages cover the same targets.
    int32_t covered[3] = {0, 0, 0};
    int32_t all_sources[3] = {0, 0, 0};
    for (const ovslSource& source : *sources) {
        if (source.allTargets) {
            // A second all-targets source in one stage fails at once, before any coverage is
            // compared.
            if (++all_sources[source.stage] > 1) return false;
            continue;
        }
        // Within a stage, explicit lists must not share a target: a source listing "a,b" followed
        // by one listing "b" fails on the shared bit.
        if (covered[source.stage] & source.targetMask) return false;
        covered[source.stage] |= source.targetMask;
    }
    for (int stage = OVSL_STAGE_PIXEL; stage <= OVSL_STAGE_VERTEX; ++stage) {
        // A stage with an all-targets source now counts as covering everything. For example, if
        // pixel has such a source but vertex only has lists whose union is not every target, the
        // masks differ and the sources are rejected.
        if (all_sources[stage]) covered[stage] = OVSL_TARGET_ALL;
    }
    return covered[OVSL_STAGE_PIXEL] == covered[OVSL_STAGE_VERTEX];
}

// Records the failure text and returns false, so each check can end in a single return.
bool Fail(ovShaderDefinition* definition, const char* error) {
    definition->error = error;
    return false;
}

}  // namespace

int32_t OVI_ShaderConstantType(const char* name) {
    static const char* const kNames[] = {"BOOL", "FLOAT", "FLOAT2", "FLOAT3", "FLOAT4",
                                         "FLOAT2X2", "FLOAT3X3", "FLOAT4X4", "INT"};
    for (int32_t i = 0; i < 9; ++i) {
        // Type numbers are the table position plus one, keeping 0 for unknown: "BOOL" is 1,
        // "FLOAT4X4" is 8 and "INT" is 9. OVI_ShaderConstantElementSize indexes its sizes by these
        // same numbers.
        if (Same(name, kNames[i])) return i + 1;
    }
    return 0;
}

int32_t OVI_ShaderConstantSemantic(const char* name) {
    // An absent semantic is plain, meaning the program sets the constant; a present but unknown
    // name returns 0 and is invalid.
    if (!name) return 1;
    static const char* const kNames[] = {"WORLD_TRANSFORM", "WORLD_VIEW_TRANSFORM", "WORLD_VIEW_PROJECTION_TRANSFORM",
                                         "VIEW_TRANSFORM", "VIEW_PROJECTION_TRANSFORM"};
    for (int32_t i = 0; i < 5; ++i) {
        // Adding two lines the names up with ovShaderConstantSemantic: WORLD_TRANSFORM becomes
        // OV_SEMANTIC_WORLD (2), and so on through VIEW_PROJECTION_TRANSFORM as
        // OV_SEMANTIC_VIEW_PROJECTION (6).
        if (Same(name, kNames[i])) return i + 2;
    }
    return 0;
}

int32_t OVI_ShaderVertexInputBit(const char* name) {
    static const char* const kNames[] = {"POSITION", "COLOR",           "TEXTURE_COORDINATE_0",
                                         "NORMAL",   "TEXTURE_COORDINATE_1", "TANGENT",
                                         "BITANGENT", "4_BONE_INDICES", "4_BONE_WEIGHTS"};
    for (int32_t i = 0; i < 9; ++i) {
        // Each name gets its own bit by position, so a set of inputs ORs into a format mask:
        // "POSITION" is 1 and "COLOR" is 2.
        if (Same(name, kNames[i])) return 1 << i;
    }
    return 0;
}

int32_t OVI_ShaderTargetList(const char* list) {
    if (!list || !*list) return OVSL_TARGET_ALL;
    int32_t mask = 0;
    const char* piece = list;
    for (;;) {
        const char* comma = std::strchr(piece, ',');
        // Each piece runs up to the next comma or to the end of the text. A doubled or trailing
        // comma yields an empty piece, and the whole list fails.
        size_t length = comma ? static_cast<size_t>(comma - piece) : std::strlen(piece);
        // Names are short; a longer piece is no target name (and is never copied anywhere).
        if (length == 0 || length > static_cast<size_t>(kTargetNameLimit)) return -1;
        char name[kTargetNameLimit + 1];
        std::memcpy(name, piece, length);
        name[length] = '\0';
        int32_t bit = OVI_OvslTargetFromName(name);
        // An unknown name fails the whole list instead of being skipped, so "known,unknown" gives
        // -1 even though its first name is valid.
        if (!bit) return -1;
        // A repeated name only ORs the same bit again.
        mask |= bit;
        if (!comma) break;
        piece = comma + 1;
    }
    return mask;
}

bool OVI_ReadShaderDefinition(const ovDatabase* database, ovShaderDefinition* definition) {
    // The error is cleared first, so a definition object that was read before keeps no old error
    // text after a success.
    definition->error.clear();
    if (!database) return Fail(definition, kShaderFileMissing);
    ovslDefinition& layout = definition->layout;

    const ovDataArray* info = OVI_FindArray(database, "info");
    long version = Integer(OVI_GetNodeParameter(info, "version", "value"));
    long revision = Integer(OVI_GetNodeParameter(info, "revision", "value"));
    // Missing version or revision values parse as 0, so this requires a version of at least 2 and
    // a revision of at least 1.
    if (!info || version <= 1 || revision <= 0) return Fail(definition, kShaderInvalidVersion);

    const ovDataArray* inputs = OVI_FindArray(database, "vertex_input");
    for (int32_t i = 0; i < NodeCount(inputs); ++i) {
        const ovDataNode* node = Node(inputs, i);
        const char* id = OVI_GetParameter(node, "id");
        int32_t bit = OVI_ShaderVertexInputBit(OVI_GetParameter(node, "semantic"));
        if (!id || !bit) return Fail(definition, kShaderInvalidVertexInput);
        // Input order is kept, and the registry lays out vertex elements in this same order.
        layout.vertexInputs.push_back({id, bit, OVI_OvslVertexInputType(bit)});
    }

    if (!ReadConstants(OVI_FindArray(database, "vertex_constants"), &layout.vertexConstants)) {
        return Fail(definition, kShaderInvalidVertexConstants);
    }

    const ovDataArray* outputs = OVI_FindArray(database, "vertex_output");
    int32_t positions = 0;
    for (int32_t i = 0; i < NodeCount(outputs); ++i) {
        const ovDataNode* node = Node(outputs, i);
        const char* id = OVI_GetParameter(node, "id");
        int32_t type = OVI_ShaderConstantType(OVI_GetParameter(node, "type"));
        int32_t semantic = OutputSemantic(OVI_GetParameter(node, "semantic"));
        // Positions are counted before the check, so the second POSITION output is the one that
        // fails.
        if (semantic == OVSL_OUTPUT_POSITION) ++positions;
        if (!id || !type || positions > 1) return Fail(definition, kShaderInvalidVertexOutput);
        int32_t index = 0;
        // For example, three texture-coordinate outputs get indices 0, 1 and 2, while a COLOR
        // output between them gets its own index 0.
        for (const ovslVertexOutput& earlier : layout.vertexOutputs) index += earlier.semantic == semantic;
        layout.vertexOutputs.push_back({id, type, semantic});
        definition->output_indices.push_back(index);
    }

    if (!ReadConstants(OVI_FindArray(database, "pixel_constants"), &layout.pixelConstants)) {
        return Fail(definition, kShaderInvalidPixelConstants);
    }

    const ovDataArray* textures = OVI_FindArray(database, "pixel_textures");
    for (int32_t i = 0; i < NodeCount(textures); ++i) {
        const ovDataNode* node = Node(textures, i);
        const char* id = OVI_GetParameter(node, "id");
        // Only 2D textures are accepted, and a missing type fails as well.
        if (!id || !Same(OVI_GetParameter(node, "type"), "2D")) return Fail(definition, kShaderInvalidPixelTextures);
        layout.pixelTextures.push_back({id});
    }

    const ovDataArray* pixel_outputs = OVI_FindArray(database, "pixel_output");
    // Unlike the other sections, pixel output is required: a missing or empty array fails.
    if (NodeCount(pixel_outputs) == 0) return Fail(definition, kShaderInvalidPixelOutput);
    for (int32_t i = 0; i < NodeCount(pixel_outputs); ++i) {
        const char* id = OVI_GetParameter(Node(pixel_outputs, i), "id");
        if (!id) return Fail(definition, kShaderInvalidPixelOutput);
        layout.pixelOutputs.push_back(id);
    }

    // Sources are checked last, so their error appears only when every earlier section passed.
    if (!ReadSources(OVI_FindArray(database, "sources"), &layout.sources)) {
        return Fail(definition, kShaderInvalidSources);
    }
    return true;
}

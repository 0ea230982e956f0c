#include "definition_file.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

struct Node {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string data;
    bool hasData = false;

    const char* Get(const char* name) const {
        for (const auto& attribute : attributes)
            if (attribute.first == name) return attribute.second.c_str();
        return nullptr;
    }
};

struct Array {
    std::string id;
    std::vector<Node> nodes;
};

// Attribute values: backslash escapes, then the entities for a double quote and an ampersand.
std::string Unescape(const std::string& raw) {
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        if (++i >= raw.size()) break;
        switch (raw[i]) {
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        default: break;
        }
    }
    const char* const entities[2][2] = {{"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& entity : entities)
        for (size_t at = value.find(entity[0]); at != std::string::npos; at = value.find(entity[0], at + 1))
            value.replace(at, std::strlen(entity[0]), entity[1]);
    return value;
}

// Splits a tag's inside ("node id=\"x\" semantic=\"POSITION\"") into its name and attributes.
bool ParseTag(const std::string& tag, std::string* name,
              std::vector<std::pair<std::string, std::string>>* attributes) {
    size_t at = tag.find_first_of(" \t\r\n");
    *name = tag.substr(0, at);
    while (at != std::string::npos) {
        at = tag.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos) break;
        size_t equals = tag.find('=', at);
        if (equals == std::string::npos) return false;
        std::string key = tag.substr(at, equals - at);
        while (!key.empty() && std::strchr(" \t\r\n", key.back())) key.pop_back();
        size_t quote = tag.find('"', equals);
        if (quote == std::string::npos) return false;
        size_t end = tag.find('"', quote + 1);
        while (end != std::string::npos && tag[end - 1] == '\\') end = tag.find('"', end + 1);
        if (end == std::string::npos) return false;
        attributes->push_back({key, Unescape(tag.substr(quote + 1, end - quote - 1))});
        at = end + 1;
    }
    return true;
}

// A small reader for the root/array/node form: declaration, comments, elements with quoted
// attributes, text content (taken unchanged, or the inside of a CDATA section).
bool ParseXml(const std::string& xml, std::vector<Array>* arrays, std::string* error) {
    size_t at = xml.find_first_not_of(" \t\r\n");
    if (at == std::string::npos || xml[at] != '<') {
        *error = "not an XML document";
        return false;
    }
    if (xml.compare(at, 5, "<?xml") == 0) {
        at = xml.find("?>", at);
        if (at == std::string::npos) {
            *error = "XML declaration not ended";
            return false;
        }
        at += 2;
    }
    Node* node = nullptr;
    bool inArray = false;
    while (at < xml.size()) {
        size_t open = xml.find('<', at);
        if (open == std::string::npos) break;
        if (node && !node->hasData && xml.find_first_not_of(" \t\r\n", at) < open) {
            node->data = xml.substr(at, open - at);
            node->hasData = true;
        }
        if (xml.compare(open, 4, "<!--") == 0) {
            size_t end = xml.find("-->", open + 4);
            if (end == std::string::npos) {
                *error = "comment not ended";
                return false;
            }
            at = end + 3;
            continue;
        }
        if (xml.compare(open, 9, "<![CDATA[") == 0) {
            size_t end = xml.find("]]>", open + 9);
            if (end == std::string::npos) {
                *error = "CDATA section not ended";
                return false;
            }
            if (node) {
                node->data = xml.substr(open + 9, end - open - 9);
                node->hasData = true;
            }
            at = end + 3;
            continue;
        }
        size_t close = xml.find('>', open);
        if (close == std::string::npos) {
            *error = "tag not ended";
            return false;
        }
        std::string tag = xml.substr(open + 1, close - open - 1);
        at = close + 1;
        if (!tag.empty() && tag[0] == '/') {
            if (tag.compare(1, 4, "node") == 0) node = nullptr;
            else if (tag.compare(1, 5, "array") == 0) inArray = false;
            continue;
        }
        bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing) tag.pop_back();
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        if (!ParseTag(tag, &name, &attributes)) {
            *error = "bad attributes in <" + tag + ">";
            return false;
        }
        if (name == "array") {
            arrays->push_back(Array());
            for (const auto& attribute : attributes)
                if (attribute.first == "id") arrays->back().id = attribute.second;
            inArray = !selfClosing;
        } else if (name == "node" && inArray) {
            arrays->back().nodes.push_back(Node());
            arrays->back().nodes.back().attributes = attributes;
            node = selfClosing ? nullptr : &arrays->back().nodes.back();
        }
    }
    return true;
}

const Array* FindArray(const std::vector<Array>& arrays, const char* id) {
    for (const Array& array : arrays)
        if (array.id == id) return &array;
    return nullptr;
}

int ConstantType(const char* name) {
    static const char* const names[] = {"BOOL", "FLOAT", "FLOAT2", "FLOAT3", "FLOAT4",
                                        "FLOAT2X2", "FLOAT3X3", "FLOAT4X4", "INT"};
    for (int i = 0; name && i < 9; ++i)
        if (std::strcmp(name, names[i]) == 0) return i + 1;
    return 0;
}

int ConstantSemantic(const char* name) {
    if (!name) return 1;
    static const char* const names[] = {"WORLD_TRANSFORM", "WORLD_VIEW_TRANSFORM",
                                        "WORLD_VIEW_PROJECTION_TRANSFORM", "VIEW_TRANSFORM",
                                        "VIEW_PROJECTION_TRANSFORM"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(name, names[i]) == 0) return i + 2;
    return 0;
}

int InputSemantic(const char* name) {
    static const char* const names[] = {"POSITION", "COLOR", "TEXTURE_COORDINATE_0", "NORMAL",
                                        "TEXTURE_COORDINATE_1", "TANGENT", "BITANGENT",
                                        "4_BONE_INDICES", "4_BONE_WEIGHTS"};
    for (int i = 0; name && i < 9; ++i)
        if (std::strcmp(name, names[i]) == 0) return 1 << i;
    return 0;
}

int Integer(const char* text) { return text ? std::atoi(text) : 0; }

const char* Keep(ovslcDefinitionFile* file, const char* text) {
    file->texts.push_back(text ? text : "");
    return nullptr;
}

bool ReadConstants(const Array* array, std::vector<ovslConstant>* constants, ovslcDefinitionFile* file,
                   std::vector<std::pair<size_t, int>>* names, int kind) {
    if (!array) return true;
    for (const Node& node : array->nodes) {
        const char* id = node.Get("id");
        const char* count = node.Get("count");
        ovslConstant constant{nullptr, ConstantType(node.Get("type")), count ? Integer(count) : 1,
                              ConstantSemantic(node.Get("semantic"))};
        if (!id || constant.type == 0 || constant.count <= 0 || constant.semantic == 0) return false;
        names->push_back({file->texts.size(), kind});
        Keep(file, id);
        constants->push_back(constant);
    }
    return true;
}

}  // namespace

bool OVI_ReadDefinitionText(const std::string& xml, ovslcDefinitionFile* file) {
    *file = ovslcDefinitionFile();
    std::vector<Array> arrays;
    if (!ParseXml(xml, &arrays, &file->error)) return false;
    file->texts.reserve(256);
    ovslDefinition& d = file->definition;
    // Texts are collected first and pointed to afterwards, as the vector may move them.
    std::vector<std::pair<size_t, int>> names;  // (text index, which list)
    int version = 0, revision = 0;
    if (const Array* info = FindArray(arrays, "info")) {
        for (const Node& node : info->nodes) {
            const char* id = node.Get("id");
            if (id && std::strcmp(id, "version") == 0) version = Integer(node.Get("value"));
            if (id && std::strcmp(id, "revision") == 0) revision = Integer(node.Get("value"));
        }
    }
    if (version <= 1 || revision <= 0) {
        file->error = "File is of invalid version";
        return false;
    }
    if (const Array* inputs = FindArray(arrays, "vertex_input")) {
        for (const Node& node : inputs->nodes) {
            int semantic = InputSemantic(node.Get("semantic"));
            if (!node.Get("id") || semantic == 0) {
                file->error = "Vertex input is invalid";
                return false;
            }
            names.push_back({file->texts.size(), 0});
            Keep(file, node.Get("id"));
            d.vertexInputs.push_back({nullptr, semantic, OVI_OvslVertexInputType(semantic)});
        }
    }
    if (!ReadConstants(FindArray(arrays, "vertex_constants"), &d.vertexConstants, file, &names, 1)) {
        file->error = "Vertex constants are invalid";
        return false;
    }
    if (const Array* outputs = FindArray(arrays, "vertex_output")) {
        int positions = 0;
        for (const Node& node : outputs->nodes) {
            const char* semanticName = node.Get("semantic");
            int semantic = OVSL_OUTPUT_TEXTURE_COORDINATE;
            if (semanticName && std::strcmp(semanticName, "COLOR") == 0) semantic = OVSL_OUTPUT_COLOR;
            if (semanticName && std::strcmp(semanticName, "POSITION") == 0) semantic = OVSL_OUTPUT_POSITION;
            positions += semantic == OVSL_OUTPUT_POSITION;
            int type = ConstantType(node.Get("type"));
            if (!node.Get("id") || type == 0 || positions > 1) {
                file->error = "Vertex output is invalid";
                return false;
            }
            names.push_back({file->texts.size(), 2});
            Keep(file, node.Get("id"));
            d.vertexOutputs.push_back({nullptr, type, semantic});
        }
    }
    if (!ReadConstants(FindArray(arrays, "pixel_constants"), &d.pixelConstants, file, &names, 3)) {
        file->error = "Pixel constants are invalid";
        return false;
    }
    if (const Array* textures = FindArray(arrays, "pixel_textures")) {
        for (const Node& node : textures->nodes) {
            const char* type = node.Get("type");
            if (!node.Get("id") || !type || std::strcmp(type, "2D") != 0) {
                file->error = "Pixel textures are invalid";
                return false;
            }
            names.push_back({file->texts.size(), 4});
            Keep(file, node.Get("id"));
            d.pixelTextures.push_back({nullptr});
        }
    }
    const Array* pixelOutputs = FindArray(arrays, "pixel_output");
    if (!pixelOutputs || pixelOutputs->nodes.empty()) {
        file->error = "Pixel output is invalid";
        return false;
    }
    for (const Node& node : pixelOutputs->nodes) {
        if (!node.Get("id")) {
            file->error = "Pixel output is invalid";
            return false;
        }
        names.push_back({file->texts.size(), 5});
        Keep(file, node.Get("id"));
        d.pixelOutputs.push_back(nullptr);
    }
    if (const Array* sources = FindArray(arrays, "sources")) {
        int covered[3] = {0, 0, 0};
        bool allCovered[3] = {false, false, false};
        for (const Node& node : sources->nodes) {
            const char* type = node.Get("type");
            int stage = type && std::strcmp(type, "pixel") == 0 ? OVSL_STAGE_PIXEL
                        : type && std::strcmp(type, "vertex") == 0 ? OVSL_STAGE_VERTEX : 0;
            const char* targets = node.Get("target");
            ovslSource source{nullptr, stage, !targets || !*targets, 0};
            bool valid = stage != 0 && node.hasData;
            if (targets && *targets) {
                std::string list = targets;
                size_t start = 0;
                while (valid) {
                    size_t comma = list.find(',', start);
                    std::string name = list.substr(start, comma == std::string::npos ? comma : comma - start);
                    int bit = name.size() <= 15 ? OVI_OvslTargetFromName(name.c_str()) : 0;
                    if (bit == 0 || (covered[stage] & bit)) valid = false;
                    source.targetMask |= bit;
                    covered[stage] |= bit;
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            } else if (valid) {
                if (allCovered[stage]) valid = false;
                allCovered[stage] = true;
            }
            if (!valid) {
                file->error = "Source code is invalid";
                return false;
            }
            names.push_back({file->texts.size(), 6});
            file->texts.push_back(node.data);
            d.sources.push_back(source);
        }
        int pixel = allCovered[OVSL_STAGE_PIXEL] ? OVSL_TARGET_ALL : covered[OVSL_STAGE_PIXEL];
        int vertex = allCovered[OVSL_STAGE_VERTEX] ? OVSL_TARGET_ALL : covered[OVSL_STAGE_VERTEX];
        if (pixel != vertex) {
            file->error = "Source code is invalid";
            return false;
        }
    }
    // Point the records at their texts, in the order they were collected.
    size_t next[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const auto& name : names) {
        const char* text = file->texts[name.first].c_str();
        switch (name.second) {
        case 0: d.vertexInputs[next[0]++].name = text; break;
        case 1: d.vertexConstants[next[1]++].name = text; break;
        case 2: d.vertexOutputs[next[2]++].name = text; break;
        case 3: d.pixelConstants[next[3]++].name = text; break;
        case 4: d.pixelTextures[next[4]++].name = text; break;
        case 5: d.pixelOutputs[next[5]++] = text; break;
        default: d.sources[next[6]++].text = text; break;
        }
    }
    return true;
}

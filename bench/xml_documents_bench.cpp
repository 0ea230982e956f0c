// The XML reader on real documents installed on every Debian machine the tests run on (multilingual
// UTF-8 text, entities, comments, long text nodes, attribute-heavy lists) against pugixml parsing
// the same bytes from memory. Both sides start from a copy of the document in memory and visit
// every element; neither reads the disk inside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "data/xml_reader.h"
#include "data_bench_files.h"

namespace {

struct Document {
    const char* label;
    const char* path;  // installed by shared-mime-info, iso-codes and xkb-data
};

const Document kDocuments[] = {
    {"freedesktop_mime", "/usr/share/mime/packages/freedesktop.org.xml"},
    {"iso_639_3", "/usr/share/xml/iso-codes/iso_639-3.xml"},
    {"iso_3166_2", "/usr/share/xml/iso-codes/iso_3166-2.xml"},
    {"xkb_evdev", "/usr/share/X11/xkb/rules/evdev.xml"},
};

// The document in the form of the engine's data files, which both sides then parse byte for byte:
// without its document type declaration, with ":" and "-" in element and attribute names written
// as "_" ("xml:lang" becomes "xml_lang") and with quotation marks in text written as "&quot;". The text,
// entities, comments and nesting of the real document stay as they are.
std::string ReadWhole(const char* path) {
    std::string text;
    FILE* file = fopen(path, "rb");
    if (!file) return text;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    fclose(file);
    const size_t doctype = text.find("<!DOCTYPE");
    if (doctype != std::string::npos) {
        const size_t subset = text.find('[', doctype), close = text.find('>', doctype);
        size_t end = close;
        if (subset != std::string::npos && subset < close) end = text.find("]>", subset) + 1;
        if (end != std::string::npos && end > doctype) text.erase(doctype, end - doctype + 1);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    bool in_tag = false, in_value = false, in_comment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_comment) {
            out += c;
            if (c == '>' && i >= 2 && text.compare(i - 2, 3, "-->") == 0) in_comment = in_tag = false;
        } else if (!in_tag) {
            if (c == '<') {
                in_tag = true;
                in_comment = text.compare(i, 4, "<!--") == 0;
                out += c;
            } else {
                out += c == '"' ? "&quot;" : std::string(1, c);
            }
        } else {
            if (c == '"') in_value = !in_value;
            if (!in_value && c == '>') in_tag = false;
            out += (!in_value && (c == ':' || c == '-')) ? '_' : c;
        }
    }
    return out;
}

void ReaderWalk(benchmark::State& state, const char* path) {
    data_bench::SetUp();
    const std::string text = ReadWhole(path);
    if (text.empty()) return state.SkipWithError("document not installed");
    ovXmlReader* reader = OVI_CreateXmlReader();
    int64_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        if (!OVI_XmlLoadFromMemory(reader, text.data(), static_cast<int32_t>(text.size()))) break;
        while (const ovXmlBlock* block = OVI_XmlReadBlock(reader)) elements += block->name && !block->end_tag;
        benchmark::DoNotOptimize(elements);
    }
    const bool whole = reader->position >= reader->size;
    OVI_DestroyXmlReader(reader);
    if (elements == 0 || !whole) state.SkipWithError("the reader refused the document");
    state.counters["elements"] = static_cast<double>(elements);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

int64_t CountElements(pugi::xml_node node) {
    int64_t count = 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) count += 1 + CountElements(child);
    }
    return count;
}

void PugixmlParse(benchmark::State& state, const char* path) {
    const std::string text = ReadWhole(path);
    if (text.empty()) return state.SkipWithError("document not installed");
    int64_t elements = 0;
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size())) return state.SkipWithError("pugixml refused it");
        elements = CountElements(document);
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

const bool registered = [] {
    for (const Document& document : kDocuments) {
        benchmark::RegisterBenchmark((std::string("XmlReader/") + document.label).c_str(), ReaderWalk, document.path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Pugixml/") + document.label).c_str(), PugixmlParse, document.path)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

// Writing a database as XML, optionally in the scrambled container. Every value is written so that
// the reader gives it back unchanged; what the reader could not give back (an element longer than
// its token buffer, more attributes than it keeps, a name it does not accept) fails the save instead
// of being cut. The file is written beside the target first and replaces it only when complete.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "data/data_internal.h"
#include "data/scramble.h"
#include "system/system.h"

namespace {

ovReplaceFileFunction replace_file = OVI_DefaultReplaceFile;

bool IsValidName(const char* name) {
    if (!name || !name[0]) return false;
    for (const char* c = name; *c; ++c) {
        bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_' || *c == '.';
        bool digit = *c >= '0' && *c <= '9';
        if (!letter && !(digit && c != name)) return false;
    }
    return true;
}

// Attribute value as the reader decodes it: backslash escapes first, then "&quot;", then "&amp;".
// A double quote is written as "&quot;" (never as an escaped quote), so the reader's quote rule
// cannot end a value early.
void AppendValue(std::string& out, const char* value) {
    for (const char* c = value ? value : ""; *c; ++c) {
        switch (*c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += *c; break;
        }
    }
}

bool HasContent(const char* text) {
    for (const char* c = text; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return true;
    }
    return false;
}

// Text content: as plain text where the reader returns it unchanged, else as CDATA.
const char* AppendText(std::string& out, const char* text) {
    size_t length = strlen(text);
    if (length > static_cast<size_t>(kXmlMaxTextLength)) return "text content longer than the reader's token buffer";
    bool plain = HasContent(text) && !strpbrk(text, "<>\"") && !strstr(text, "![CDATA[");
    if (plain) {
        out += text;
        return nullptr;
    }
    if (strstr(text, "]]>")) return "text content contains ']]>'";
    out += "<![CDATA[";
    out += text;
    out += "]]>";
    return nullptr;
}

struct Writer {
    std::string text;
    const char* failure;  // why the database cannot be written, or null
    char detail[160];
};

// Appends the name="value" pairs of a list: for a node each followed by `separator` (the text
// content "DATA" is not an attribute), for an array each preceded by a space. Counts the
// characters of the reader's tag token and the attributes, and fails what the reader could not
// read back whole.
void AppendAttributes(Writer& writer, const ovDataParameterList& list, const char* separator, size_t token_length,
                      int32_t attributes) {
    for (int32_t i = 0; i < list.count; ++i) {
        const ovDataParameter& parameter = list.items[i];
        if (separator && strcmp(parameter.name, "DATA") == 0) continue;
        if (!IsValidName(parameter.name)) {
            snprintf(writer.detail, sizeof writer.detail, "parameter name '%.64s' is not a valid XML name", parameter.name);
            writer.failure = writer.detail;
            return;
        }
        if (!separator) writer.text += ' ';
        size_t before = writer.text.size();
        writer.text += parameter.name;
        writer.text += "=\"";
        AppendValue(writer.text, parameter.value);
        writer.text += '"';
        token_length += 1 + writer.text.size() - before;  // the single space before each pair
        if (separator) writer.text += separator;
        ++attributes;
    }
    if (attributes > kXmlMaxAttributes) {
        snprintf(writer.detail, sizeof writer.detail, "more than %d parameters in one element", kXmlMaxAttributes);
        writer.failure = writer.detail;
    } else if (token_length > static_cast<size_t>(kXmlMaxTagLength)) {
        snprintf(writer.detail, sizeof writer.detail, "an element of %zu characters (the reader keeps %d)", token_length,
                 kXmlMaxTagLength);
        writer.failure = writer.detail;
    }
}

void AppendNode(Writer& writer, const ovDataNode* node) {
    const ovDataParameterList& list = node->parameters;
    bool long_form = list.count > 5;
    const char* data = nullptr;
    for (int32_t i = 0; i < list.count && !data; ++i) {
        if (strcmp(list.items[i].name, "DATA") == 0) data = list.items[i].value;
    }
    writer.text += "\t\t<node ";
    // The reader's token: "<node", " name=\"value\"" per pair, then ">" or "/>".
    AppendAttributes(writer, list, long_form ? " \n\t\t " : " ", 5 + (data ? 1 : 2), 0);
    if (writer.failure) return;
    if (data) {
        writer.text += ">";
        const char* failure = AppendText(writer.text, data);
        if (failure) {
            writer.failure = failure;
            return;
        }
        writer.text += "</node>\n";
    } else {
        writer.text += "/>\n";
    }
    if (long_form) writer.text += "\n";
}

bool BuildText(const ovDatabase* database, Writer& writer) {
    writer.text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<root>\n";
    for (int32_t a = 0; a < database->array_count && !writer.failure; ++a) {
        const ovDataArray* array = database->arrays[a];
        writer.text += "\n\t<array";
        size_t token_length = 6 + 1;  // "<array" and ">"
        int32_t attributes = 0;
        if (array->id) {
            size_t before = writer.text.size();
            writer.text += " id=\"";
            AppendValue(writer.text, array->id);
            writer.text += "\"";
            token_length += writer.text.size() - before;
            attributes = 1;
        }
        AppendAttributes(writer, array->parameters, nullptr, token_length, attributes);
        writer.text += ">\n";
        for (int32_t n = 0; n < array->node_count && !writer.failure; ++n) AppendNode(writer, array->nodes[n]);
        writer.text += "\t</array>\n";
    }
    writer.text += "</root>\n";
    return !writer.failure;
}

bool WriteAll(ovFileHandle* file, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        int32_t chunk = size > (1u << 30) ? (1 << 30) : static_cast<int32_t>(size);
        int32_t written = ov->WriteFile(bytes, chunk, file);
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes a whole file through the file API; false when it could not be opened or not all was written.
bool WriteWholeFile(const char* name, const void* data, size_t size, bool* opened) {
    ovFileHandle* file = ov->OpenFile(name, "wb");
    if (opened) *opened = file != nullptr;
    if (!file) return false;
    bool written = WriteAll(file, data, size);
    ov->FlushFile(file);
    ov->CloseFile(file);
    return written;
}

char* CopyOrNull(const char* text) {
    if (!text) return nullptr;
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

void OVI_SetReplaceFileFunction(ovReplaceFileFunction function) {
    replace_file = function ? function : OVI_DefaultReplaceFile;
}

bool OVI_DefaultReplaceFile(const char* temporary_name, const char* target_name) {
    // The string command's result lives in one buffer until the next conversion: copy each.
    char* native_temporary = CopyOrNull(ov->Command("ConvertStaticPathToNativeOSPath", temporary_name));
    char* native_target = CopyOrNull(ov->Command("ConvertStaticPathToNativeOSPath", target_name));
    bool replaced = false;
    if (native_temporary && native_target) {
        replaced = sys::MoveFileOver(native_temporary, native_target);
    } else {
        // No native form: copy the finished temporary file over the target. Until the copy is
        // complete the temporary file holds the whole new content.
        ovFileHandle* file = ov->OpenFile(temporary_name, "rb");
        if (file) {
            int32_t size = file->size > 0 ? file->size : 0;
            char* data = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
            int32_t got = 0;
            while (data && got < size) {
                int32_t read = ov->ReadFile(data + got, size - got, file);
                if (read <= 0) break;
                got += read;
            }
            ov->CloseFile(file);
            if (data && got == size) replaced = WriteWholeFile(target_name, data, static_cast<size_t>(size), nullptr);
            free(data);
            if (replaced) ov->DeleteFile(temporary_name);
        }
    }
    free(native_temporary);
    free(native_target);
    return replaced;
}

bool OVI_SaveDatabase(const ovDatabase* database, const char* file_name, bool scramble) {
    if (!database || !file_name || !file_name[0]) return false;
    Writer writer{};
    if (!BuildText(database, writer)) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to save '%s': %s. The file was not changed.", file_name, writer.failure);
        return false;
    }
    std::string scrambled;
    const std::string* content = &writer.text;
    if (scramble) {
        scrambled.resize(writer.text.size() + kScrambleHeaderSize);
        OVI_Scramble(reinterpret_cast<const uint8_t*>(writer.text.data()), writer.text.size(),
                     reinterpret_cast<uint8_t*>(&scrambled[0]));
        content = &scrambled;
    }

    std::string temporary = std::string(file_name) + ".tmp";
    bool opened = false;
    if (!WriteWholeFile(temporary.c_str(), content->data(), content->size(), &opened)) {
        if (!opened) {
            bool absolute = strncmp(file_name, "res://", 6) == 0 || strncmp(file_name, "user://", 7) == 0;
            if (absolute) {
                ov->ShowPopup(OV_LOG_WARNING, "Unable to open file '%s' for writing.", file_name);
            } else {
                ov->ShowPopup(OV_LOG_WARNING,
                              "Unable to open file '%s' for writing. The filename needs to be absolute file system "
                              "target such as res://data/file.xml.",
                              file_name);
            }
        } else {
            ov->DeleteFile(temporary.c_str());
            ov->ShowPopup(OV_LOG_WARNING, "Unable to write file '%s'. The file was not changed.", file_name);
        }
        return false;
    }
    if (!replace_file(temporary.c_str(), file_name)) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to replace file '%s' with its new version. The file was not changed.",
                      file_name);
        return false;
    }
    return true;
}

// The console's texts: the auto-completion line, program text made safe for the text renderer's
// tags, filter highlights cut to a bound, and the "#N" jump. Command names, help texts, log lines
// and the typed line are program text: they are copied, never used as a format, and a "|" in them
// is drawn as a bar instead of opening a colour or image tag.
#include <cstring>

#include "console/console.h"

namespace {

const char* const kSuggestionOpen = "|#ffaa55|";
const char* const kSuggestionClose = "|#ffffff|";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(const std::string& name, const char* typed, size_t length) {
    if (name.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(name[i]) != LowerAscii(typed[i])) return false;
    }
    return true;
}

// Bytes of the character starting at text (1 for a stray continuation byte), never past the end.
size_t CharacterLength(const char* text) {
    auto lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (size_t i = 1; i < length; ++i) {
        if (text[i] == '\0') return i;
    }
    return length;
}

}  // namespace

size_t OVI_Utf8Prefix(const char* text, size_t length, size_t limit) {
    if (length <= limit) return length;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string OVI_ConsoleHighlight(const char* text, const char* needle, const char* open_tag,
                                 const char* close_tag, size_t limit) {
    std::string out;
    if (!text) return out;
    const size_t needle_length = needle ? strlen(needle) : 0;
    std::string piece;
    for (size_t at = 0; text[at];) {
        size_t used;
        if (needle_length > 0 && strncmp(text + at, needle, needle_length) == 0) {
            piece = open_tag;
            piece += OVI_ConsolePlainText(needle);
            piece += close_tag;
            used = needle_length;
        } else if (text[at] == '|') {
            piece = "||";
            used = 1;
        } else {
            used = CharacterLength(text + at);
            piece.assign(text + at, used);
        }
        // Whole pieces only: a cut never splits a character, a doubled bar or a tag.
        if (out.size() + piece.size() > limit) break;
        out += piece;
        at += used;
    }
    return out;
}

std::string OVI_ConsolePlainText(const char* text) {
    std::string out;
    for (const char* c = text; c && *c; ++c) {
        out += *c;
        if (*c == '|') out += '|';
    }
    return out;
}

std::string OVI_ConsoleSuggestionText(const std::vector<ovConsoleCommand>& commands, const char* typed) {
    if (!typed || !typed[0]) return std::string();
    const size_t typed_length = strlen(typed);
    const std::string head = "Autocomplete (tab): ";
    std::string items;
    int32_t matches = 0;
    bool items_full = false;
    const ovConsoleCommand* only = nullptr;
    const ovConsoleCommand* exact = nullptr;
    for (const ovConsoleCommand& command : commands) {
        const bool prefix = StartsWithIgnoringCase(command.name, typed, typed_length);
        const bool contains = command.name.find(typed) != std::string::npos;
        if (!prefix && !(typed_length > 2 && contains)) continue;
        ++matches;
        only = &command;
        if (!exact && prefix && command.name.size() == typed_length) exact = &command;
        if (items_full) continue;
        std::string item;
        if (contains) {
            item = OVI_ConsoleHighlight(command.name.c_str(), typed, kSuggestionOpen, kSuggestionClose,
                                        static_cast<size_t>(-1));
        } else {
            item = kSuggestionOpen + OVI_ConsolePlainText(command.name.substr(0, typed_length).c_str()) +
                   kSuggestionClose + OVI_ConsolePlainText(command.name.substr(typed_length).c_str());
        }
        item += ' ';
        if (head.size() + items.size() + item.size() > OV_CONSOLE_TEXT_LIMIT) {
            items_full = true;  // the line holds whole names only
            continue;
        }
        items += item;
    }
    if (matches == 0) return std::string();
    std::string text = head + items;
    const ovConsoleCommand* described = matches == 1 ? only : exact;
    if (described && !described->help.empty() && text.size() + 2 < OV_CONSOLE_TEXT_LIMIT) {
        text += "\n\n";
        text += OVI_ConsoleHighlight(described->help.c_str(), nullptr, "", "", OV_CONSOLE_TEXT_LIMIT - text.size());
    }
    return text;
}

int32_t OVI_ConsoleJumpOffset(const std::deque<ovLogEntry>& history, int32_t number) {
    const auto count = static_cast<int32_t>(history.size());
    if (count == 0 || number > history.back().number) return 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        if (history[static_cast<size_t>(i)].number == number) return count - 1 - i;
        if (history[static_cast<size_t>(i)].number < number) return count - 1 - i;  // a gap: the next older line
    }
    return count - 1;  // before the oldest line kept
}

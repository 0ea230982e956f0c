// The developer console: an overlay over the top of the screen that lists the log history, takes a
// typed line, completes registered console commands and hands submitted lines to the program as
// console-command events. Its state lives with the log (log/console_state.h) and shares the log's
// "OV_CONSOLE" mutex.
// The hooks the event dispatcher calls (toggle, close, offer an event) are in input/outside_hooks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "log/console_state.h"
#include "log/log.h"

// The frame's overlay step: advances openness and blink by the frame time, then draws.
void OVI_ConsoleOverlay(float frame_seconds);

// Index of the command a text completes to (first name beginning with it, ignoring ASCII case;
// then the first name containing it), or -1. Takes the mutex.
int32_t OVI_FindConsoleCommand(const char* text);
// Rebuilds the suggestion text from the input line (takes the mutex).
void OVI_RebuildConsoleSuggestion();
// Submits the input line as the Enter key does.
void OVI_SubmitConsoleLine();

// ---- Text helpers (no state) -----------------------------------------------------------------
// The auto-completion line for a typed text over the commands in registration order.
std::string OVI_ConsoleSuggestionText(const std::vector<ovConsoleCommand>& commands, const char* typed);
// Program text made safe for the text renderer's tags: every "|" drawn as a bar, not a tag.
std::string OVI_ConsolePlainText(const char* text);
// The text with every occurrence of needle wrapped in the two tags, as plain text otherwise, at
// most `limit` characters without cutting a character or a tag in half.
std::string OVI_ConsoleHighlight(const char* text, const char* needle, const char* open_tag,
                                 const char* close_tag, size_t limit);
// Length of the longest start of text[0..length) of at most `limit` bytes ending on a character
// boundary.
size_t OVI_Utf8Prefix(const char* text, size_t length, size_t limit);
// The scroll offset that puts the message numbered `number` at the bottom of the view: 0 for a
// number past the newest, the oldest entry for one before the oldest kept; always within the history.
int32_t OVI_ConsoleJumpOffset(const std::deque<ovLogEntry>& history, int32_t number);

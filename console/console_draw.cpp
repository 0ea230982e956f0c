// Drawing the console: it slides down over the top 80% of the program's area with a panel, the
// log history in four columns and level colours (filtered by the typed line, matches highlighted),
// a scroll bar the pointer can drag, the suggestion on a black backdrop and the input line with a
// blinking cursor. Drawn in program coordinates after the program's own drawing.
#include <cmath>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "console/console.h"
#include "font/text_layout.h"
#include "threads/threads.h"

namespace {

// Fraction of the program's height the open panel covers; a program 600 pixels high gets a panel
// 480 pixels high.
constexpr float kPanelShare = 0.8f;
// Width of the scroll bar track and thumb, which sit flush against the panel's right edge.
constexpr float kScrollBarWidth = 7.0f;
// While the pointer is held, a pointer within this many pixels of the right edge sets the scroll
// offset; the zone is wider than the 7-pixel bar, so the drag need not hit the bar exactly.
constexpr float kDragZone = 58.0f;
// Scale of the history lines; it also shrinks their line height, so history lines sit closer
// together than the input line.
constexpr float kLineScale = 0.9f;

// Used when neither core/console.mft nor a font of the game can be had: every glyph comes from
// the global fallback font at this size.
ovFont fallback_font;

// Requests core/console.mft only once per console state, because the font_requested latch stays
// set, so a failed lookup is not repeated every frame. The result is used only when it is non-null
// and has a positive line height; otherwise the fallback record is filled on first use and
// returned.
ovFont* ConsoleFont() {
    ovConsoleState& console = OVI_Console();
    if (!console.font_requested) {
        console.font_requested = true;
        console.font = ov->GetFont("core/console.mft");
    }
    // A zero line height would make the history line height zero, and DrawConsole would then list
    // no visible lines.
    if (console.font && console.font->line_height > 0) return console.font;
    // A set name marks the fallback record as already filled, so the fields below are written only
    // once.
    if (!fallback_font.name) {
        static char name[] = "!console-fallback";
        fallback_font.name = name;
        fallback_font.resource_kind = 3;
        fallback_font.utf8 = 1;
        fallback_font.size = 16;
        fallback_font.baseline = 13;
        fallback_font.line_height = 19;
        fallback_font.scale = 1.0f;
    }
    return &fallback_font;
}

// The engine calls take pointers, so the by-value parameters are passed by address; colour and
// alpha are set by two separate calls.
void Color(float r, float g, float b, float a) {
    ov->SetColor(&r, &g, &b);
    ov->SetAlpha(&a);
}

// Skips empty and negative sizes, for example a scroll track when the strip is taller than the
// panel.
void Rectangle(float x, float y, float w, float h) {
    if (w <= 0.0f || h <= 0.0f) return;
    ov->DrawRectangle(&x, &y, &w, &h);
}

// Applies the same scale to both axes with no rotation.
void TextScale(float scale) {
    float angle = 0.0f;
    ov->SetTextScale(&scale, &scale, &angle);
}

// Warnings are yellow, errors red and system lines green; every other level is white.
void LevelColor(int32_t level, float alpha) {
    switch (level) {
        case OV_LOG_WARNING: Color(1.0f, 1.0f, 0.0f, alpha); break;
        case OV_LOG_ERROR: Color(1.0f, 0.0f, 0.0f, alpha); break;
        case OV_LOG_SYSTEM: Color(0.0f, 1.0f, 0.0f, alpha); break;
        default: Color(1.0f, 1.0f, 1.0f, alpha); break;
    }
}

// Panel geometry in program coordinates; top is negative while the panel is still sliding in from
// above.
struct ovConsoleLayout {
    float width, top, height;  // the panel
    // The band at the bottom of the panel that holds the input line.
    float strip_top, strip_height;
    float line_height;         // of one history line
};

// listed holds indices into the history, oldest first. Drawing starts at the newest entry not
// scrolled past and moves upward one line height per entry until it passes the panel top.
void DrawHistory(ovFont* font, const ovConsoleLayout& layout, const std::vector<size_t>& listed, int32_t scroll,
                 float alpha, const char* filter) {
    const std::deque<ovLogEntry>& history = OVI_LogHistory();
    // The newest shown line sits one line height above the input strip.
    float y = layout.strip_top - layout.line_height;
    TextScale(kLineScale);
    // With 10 listed lines and scroll 3, k runs from 6 down to 0, so the three newest lines are
    // hidden below.
    for (int32_t k = static_cast<int32_t>(listed.size()) - 1 - scroll; k >= 0; --k) {
        if (y < layout.top) break;  // stops at the top of the panel
        const ovLogEntry& entry = history[listed[static_cast<size_t>(k)]];
        LevelColor(entry.level, alpha);
        // Fixed columns at x 10, 60 and 110: the entry number padded to four digits, then
        // hour:minute, then the thread tag.
        ov->DrawText(font, 10.0f, y, "#%.4d: ", entry.number);
        ov->DrawText(font, 60.0f, y, "[%.2d:%.2d]", entry.time.hour, entry.time.minute);
        // DrawText's return value is scaled by the font scale and the line scale, and the message
        // is placed 10 pixels after the tag.
        float tag = ov->DrawText(font, 110.0f, y, "[%s]>", OVI_ConsolePlainText(entry.thread.c_str()).c_str());
        float text_x = 110.0f + tag * font->scale * kLineScale + 10.0f;
        // With a filter, matches are wrapped in blue and then white tags and the result is cut to
        // OV_CONSOLE_TEXT_LIMIT; without one, bars are doubled so log text cannot open tags.
        std::string text = filter[0] ? OVI_ConsoleHighlight(entry.text.c_str(), filter, "|#1199ff|", "|#ffffff|",
                                                            OV_CONSOLE_TEXT_LIMIT)
                                     : OVI_ConsolePlainText(entry.text.c_str());
        ov->DrawText(font, text_x, y, "%s", text.c_str());
        y -= layout.line_height;
    }
    // Resets the scale so the suggestion and the input line that follow are drawn unscaled.
    TextScale(1.0f);
}

// The track runs from the panel top to the input strip. The thumb's height is the visible share of
// the listed lines, and its position moves up as scroll grows.
void DrawScrollBar(const ovConsoleLayout& layout, size_t listed, int32_t visible, int32_t scroll, float alpha) {
    float track_top = layout.top, track_height = layout.strip_top - layout.top;
    float x = layout.width - kScrollBarWidth;
    Color(0.5f, 0.6f, 0.9f, 0.35f * alpha);
    Rectangle(x, track_top, kScrollBarWidth, track_height);
    // With nothing listed, only the track is drawn.
    if (listed == 0) return;
    // With 20 visible lines out of 80 listed, the share is 0.25 and the thumb covers a quarter of
    // the track.
    float share = listed <= static_cast<size_t>(visible) ? 1.0f : static_cast<float>(visible) / listed;
    float thumb = track_height * share;
    // Offset 0 keeps the thumb at the bottom, the newest lines.
    float thumb_top = track_top + track_height - thumb - track_height * static_cast<float>(scroll) / listed;
    Color(0.5f, 0.6f, 0.9f, alpha);
    // With a 400-pixel track, a 100-pixel thumb and scroll 60 of 80, thumb_top is 400 − 100 − 300
    // = 0 above the track top. The clamp keeps any larger value from rising past the track.
    Rectangle(x, thumb_top < track_top ? track_top : thumb_top, kScrollBarWidth, thumb);
}

// slide runs from 0 to 1 and sets both how far the panel has come down and how opaque everything
// in it is.
void DrawConsole(float slide) {
    ovConsoleState& console = OVI_Console();
    const ovParameters& program = ovEngine.active_descriptor->parameters;
    ovFont* font = ConsoleFont();
    // The line height is divided by the font scale, with a non-positive scale treated as 1.
    float font_line = static_cast<float>(font->line_height) / (font->scale > 0.0f ? font->scale : 1.0f);
    ovConsoleLayout layout;
    layout.width = static_cast<float>(program.width);
    layout.height = kPanelShare * static_cast<float>(program.height);
    // At slide 0 the panel sits entirely above the top edge, because top equals −height; at slide
    // 1 its top is 0.
    layout.top = -layout.height * (1.0f - slide);
    // Leaves 3 pixels above and below the input text, matching text_y = strip_top + 3.
    layout.strip_height = font_line + 6.0f;
    layout.strip_top = layout.top + layout.height - layout.strip_height;
    layout.line_height = font_line * kLineScale;
    float alpha = slide;

    // Left alignment and no wrapping for every text drawn here; the caller saves and restores the
    // program's own settings.
    int32_t zero = 0;
    ov->SetTextAlignment(zero);
    float no_wrap = 0.0f;
    ov->SetTextWrapWidth(&no_wrap);

    // The translucent panel goes first, then the darker strip over its bottom.
    Color(0.2f, 0.3f, 0.5f, 0.6f * slide);
    Rectangle(0.0f, layout.top, layout.width, layout.height);
    Color(0.0f, 0.0f, 0.0f, 0.35f * slide);
    Rectangle(0.0f, layout.strip_top, layout.width, layout.strip_height);

    // The lines listed: all of them, or those holding the typed text.
    const char* filter = console.line;
    // The filter is a case-sensitive substring test; an empty typed line lists every entry.
    const std::deque<ovLogEntry>& history = OVI_LogHistory();
    std::vector<size_t> listed;
    listed.reserve(history.size());
    for (size_t i = 0; i < history.size(); ++i) {
        if (!filter[0] || history[i].text.find(filter) != std::string::npos) listed.push_back(i);
    }
    // The number of whole history lines between the panel top and the strip; a 440-pixel track
    // with 17.1-pixel lines gives 25.
    int32_t visible = layout.line_height > 0.0f
                          ? static_cast<int32_t>((layout.strip_top - layout.top) / layout.line_height)
                          : 0;
    // A reference into the shared offset, so the drag and the clamping below carry over to later
    // frames.
    int32_t& scroll = *OVI_ConsoleScrollOffset();
    float pointer_x = static_cast<float>(ov->GetKeyState(OV_MOUSE_X));
    float pointer_y = static_cast<float>(ov->GetKeyState(OV_MOUSE_Y));
    // A panel without height (a program one pixel high) has no position to follow.
    if (console.pointer_held && pointer_x >= layout.width - kDragZone && layout.height >= 1.0f) {
        // A pointer at y 120 on a 480-pixel panel gives a share of 0.75, so scroll becomes three
        // quarters of the listed count before the clamp.
        float share = 1.0f - pointer_y / layout.height;
        scroll = static_cast<int32_t>(share * static_cast<float>(listed.size()));
    }
    // scroll is clamped to between 0 and the number of lines that do not fit. When everything
    // fits, hidden is negative and the second clamp sets scroll to 0.
    int32_t hidden = static_cast<int32_t>(listed.size()) - visible;
    if (scroll > hidden) scroll = hidden;
    if (scroll < 0) scroll = 0;

    DrawHistory(font, layout, listed, scroll, alpha, filter);
    DrawScrollBar(layout, listed.size(), visible, scroll, alpha);

    // The suggestion box sits 6 pixels above the strip. Its black backdrop is 3 pixels taller than
    // the text on each side and 20 pixels wider, because the text starts at x 10.
    if (!console.suggestion.empty()) {
        float width = 0.0f, height = 0.0f;
        ov->GetTextSize(font, &width, &height, "%s", console.suggestion.c_str());
        float y = layout.strip_top - height - 6.0f;
        Color(0.0f, 0.0f, 0.0f, 0.85f * alpha);
        Rectangle(0.0f, y - 3.0f, width + 20.0f, height + 6.0f);
        Color(1.0f, 1.0f, 1.0f, alpha);
        ov->DrawText(font, 10.0f, y, "%s", console.suggestion.c_str());
    }

    float text_y = layout.strip_top + 3.0f;
    Color(1.0f, 1.0f, 1.0f, alpha);
    // Bars in the typed line are doubled so they are drawn as they were typed.
    std::string shown = OVI_ConsolePlainText(console.line);
    ov->DrawText(font, 10.0f, text_y, "%s", shown.c_str());
    // The cursor x is the width of the first cursor bytes after the same bar doubling, so it lines
    // up with the drawn text.
    std::string before(console.line, static_cast<size_t>(console.cursor));
    float cursor_x = 10.0f;
    if (!before.empty()) cursor_x += ov->GetTextWidth(font, "%s", OVI_ConsolePlainText(before.c_str()).c_str());
    // The blink phase wraps every second, so the cursor's alpha is 1 at phase 0, falls to 0 at
    // phase 0.5 and returns to 1.
    float blink = 0.5f + 0.5f * std::cos(console.blink * 6.2831853f);
    Color(1.0f, 1.0f, 1.0f, blink * alpha);
    Rectangle(cursor_x, text_y, 2.0f, font_line);

    // Leaves opaque white for whatever draws next.
    Color(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

// Runs once per frame. It returns at once until the log has started and a program is active. It
// eases openness toward open or closed and advances the blink phase, and it draws only while
// openness is above zero.
void OVI_ConsoleOverlay(float frame_seconds) {
    if (!OVI_LogStarted() || !ovEngine.active_descriptor) return;
    ovConsoleState& console = OVI_Console();
    // Four units per second means a full open or close takes a quarter of a second, which is 15
    // frames at 60 frames a second.
    float step = 4.0f * frame_seconds;
    console.openness += console.open ? step : -step;
    if (console.openness < 0.0f) console.openness = 0.0f;
    if (console.openness > 1.0f) console.openness = 1.0f;
    console.blink += frame_seconds;
    while (console.blink > 1.0f) console.blink -= 1.0f;
    // The blink phase keeps advancing while the console is closed.
    if (console.openness <= 0.0f) return;

    // A sine ease: fast at first and slowing near fully open; an openness of 0.5 gives a slide of
    // about 0.707.
    float slide = std::sin(console.openness * 1.5707963f);
    // The print lock is taken before the log mutex and released after it, and the history is read
    // only while both are held.
    OVI_Lock(OV_LOCK_PRINT);
    ovMutex* mutex = OVI_LogMutex();
    // With no log mutex, drawing goes ahead under the print lock alone.
    if (mutex) ov->LockMutex(mutex);
    OVI_SaveTextState();  // the program's alignment, wrap width and scale stay as it set them
    DrawConsole(slide);
    // The text state is restored before the locks are released.
    OVI_RestoreTextState();
    if (mutex) ov->UnlockMutex(mutex);
    OVI_Unlock(OV_LOCK_PRINT);
}

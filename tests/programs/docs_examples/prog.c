/* Loads what the examples of the documentation pages describe (docs/): the configuration, a font
 * made from its source, a shader definition, a file from a package, text with tags and a list of
 * string commands, and logs what it got. Built against orvek.h alone. */
#include <stdio.h>
#include <string.h>

#include "orvek.h"

/* Runs every check once from init and logs each result, then draws the lines read from the tag
   file on every frame. ov is set at the start of init, and every helper depends on it. The font
   and tag_lines that the checks fill are what draw uses. read_lines is the one reader for the tag,
   package and command files. */
#define MAX_LINES 16
#define LINE_SIZE 256

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static ovFont* font;
static char tag_lines[MAX_LINES][LINE_SIZE];
static int tag_line_count;

/* Reads a text file into lines (without their line ends); returns the number of lines. */
static int read_lines(const char* name, char lines[][LINE_SIZE], int max_lines) {
    char text[4096];
    int32_t size, count = 0, length = 0, i;
    ovFileHandle* file = ov->OpenFile(name, "r");
    if (!file) {
        ov->Log("docs-prog: cannot open '%s'", name);
        return 0;
    }
    /* Reads at most 4095 bytes so the terminator written below still fits; anything later in the
       file is dropped. */
    size = ov->ReadFile(text, (int32_t)sizeof text - 1, file);
    ov->CloseFile(file);
    /* A failed read counts as empty text, giving zero lines. */
    if (size < 0) size = 0;
    text[size] = '\0';
    /* Running up to i == size lets the terminator close a last line that has no line end: for
       "ab\r\ncd" the lines are "ab" and "cd", with the '\r' skipped. */
    for (i = 0; i <= size && count < max_lines; ++i) {
        char c = text[i];
        if (c == '\n' || c == '\0') {
            /* Empty lines are not stored and use no slot; characters past the 255th in a line are
               dropped. */
            if (length > 0) lines[count++][length] = '\0';
            length = 0;
        } else if (c != '\r' && length < LINE_SIZE - 1) {
            lines[count][length++] = c;
        }
    }
    return count;
}

static void check_configuration(void) {
    ov->Log("docs-prog: title '%s' version '%s' developer mode %d", program->title, program->version,
            (int)program->parameters.developer_mode);
    ov->Log("docs-prog: features SHOW_FPS %d DISABLE_VSYNC %d DOCS_EXAMPLE %d", (int)ov->HasFeature("SHOW_FPS"),
            (int)ov->HasFeature("DISABLE_VSYNC"), (int)ov->HasFeature("DOCS_EXAMPLE"));
}

static void check_font_and_tags(void) {
    float no_wrap = 0.0f;
    int i;
    ov->SetTextWrapWidth(&no_wrap); /* measure on one line: the initial wrap width breaks everywhere */
    font = ov->GetFont("fonts/docs.mft");
    ov->Log("docs-prog: font width of Hello %s", ov->GetTextWidth(font, "Hello") > 0.0f ? "positive" : "zero");
    /* Logs yes when "a||b" measures wider than "a|ffffff|b", which the message takes as the
       doubled bar drawing a bar. */
    ov->Log("docs-prog: a doubled bar draws a bar: %s (widths %.1f and %.1f)",
            ov->GetTextWidth(font, "a||b") > ov->GetTextWidth(font, "a|ffffff|b") ? "yes" : "no",
            (double)ov->GetTextWidth(font, "a||b"), (double)ov->GetTextWidth(font, "a|ffffff|b"));
    tag_line_count = read_lines("text/tags.txt", tag_lines, MAX_LINES);
    for (i = 0; i < tag_line_count; ++i) {
        /* The line goes through "%s" so a '%' in the file is measured as text rather than read as
           a format directive. */
        ov->Log("docs-prog: tag line %d width %s", i + 1, ov->GetTextWidth(font, "%s", tag_lines[i]) > 0.0f ? "positive" : "zero");
    }
}

static void check_shader(void) {
    ovShader* shader = ov->Shader->GetShader("shaders/docs.xml");
    const char* purpose = ov->Shader->GetShaderUserValue(shader, "purpose");
    /* A missing user value gives NULL and is logged as an empty string. */
    ov->Log("docs-prog: shader purpose '%s' tint index %d", purpose ? purpose : "", (int)ov->Shader->GetPixelConstantIndex(shader, "tint"));
}

static void check_package(void) {
    char lines[1][LINE_SIZE];
    if (read_lines("res://docs-data/readme.txt", lines, 1) == 1) ov->Log("docs-prog: package file '%s'", lines[0]);
}

static void run_commands(void) {
    char lines[MAX_LINES][LINE_SIZE];
    int count = read_lines("text/commands.txt", lines, MAX_LINES), i;
    for (i = 0; i < count; ++i) {
        /* Splits at the first space: a line "A B C" gives the command "A" and the argument "B C";
           a line with no space passes a NULL argument. */
        char* argument = strchr(lines[i], ' ');
        const char* result;
        /* Overwriting the space ends the command name in place, so lines[i] alone is the name in
           the call and in the log. */
        if (argument) *argument++ = '\0';
        result = ov->Command(lines[i], argument);
        ov->Log("docs-prog: command '%s' '%s' -> '%s'", lines[i], argument ? argument : "", result ? result : "(null)");
    }
}

static bool OV_CALL init(void) {
    ov = program->ov;
    check_configuration();
    check_font_and_tags();
    check_shader();
    check_package();
    run_commands();
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    float white = 1.0f, no_wrap = 0.0f;
    int i;
    (void)time_step;
    ov->Clear(0.1f, 0.1f, 0.1f);
    ov->SetTextWrapWidth(&no_wrap);
    for (i = 0; i < tag_line_count; ++i) {
        /* Colour and alpha are set before each line so each one starts white and opaque. */
        ov->SetColor(&white, &white, &white);
        ov->SetAlpha(&white);
        /* Lines are 40 units apart from y 20, so the third line is drawn at y 100. */
        ov->DrawText(font, 20.0f, 20.0f + 40.0f * (float)i, "%s", tag_lines[i]);
    }
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

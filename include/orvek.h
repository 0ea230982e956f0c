/*
 * orvek.h - the one header a game program (prog.dll) needs to run on the Orvek engine.
 *
 * A program is a DLL that exports OV_GetProgramInterface (preferred) or OV_GetInterface. The engine
 * hands it a zeroed ovProgramDescriptor to fill with the interface version and its callbacks, then
 * stores a pointer to the engine API table (ovEngineAPI) in it and drives the callbacks: init once,
 * update and draw every frame, event for every input or service event, shutdown once at exit.
 *
 * Usable from C and C++, built with MinGW or MSVC for 32-bit x86. Every record below is part of the
 * binary interface and has a fixed layout on that target.
 */
#ifndef ORVEK_H
#define ORVEK_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes; the engine refuses any other. */
#define OV_INTERFACE_VERSION 1353

/* Calling convention of every engine function and callback: the caller removes the arguments. */
#if defined(_WIN32) && !defined(_WIN64)
#define OV_CALL __cdecl
#else
#define OV_CALL
#endif

/* Calling convention of the virtual operations of the engine's interface classes (renderer, sound
 * and input back ends, extension modules, service implementations): on 32-bit x86 the object
 * pointer travels in ECX and the called function removes the other arguments from the stack, the
 * convention of C++ member functions on Windows. A module written in C that fills such a table of
 * operations by hand gives its functions this convention (GCC and Clang accept it there). */
#if defined(_WIN32) && !defined(_WIN64) && defined(_MSC_VER)
#define OV_METHOD __thiscall
#elif defined(_WIN32) && !defined(_WIN64) && (defined(__GNUC__) || defined(__clang__))
#define OV_METHOD __attribute__((thiscall))
#else
#define OV_METHOD
#endif

/* Marks the program's exported entry points (they use OV_CALL as well). */
#if defined(_WIN32)
#define OV_PROGRAM_EXPORT __declspec(dllexport)
#else
#define OV_PROGRAM_EXPORT __attribute__((visibility("default")))
#endif

/* ---------------------------------------------------------------------------------------------
 * Date and time
 * ------------------------------------------------------------------------------------------- */
typedef struct ovDateTime {
    int32_t year;   /* four digits */
    int32_t month;  /* 1..12 */
    int32_t day;    /* 1..31 */
    int32_t hour;   /* 0..23 */
    int32_t minute;
    int32_t second;
} ovDateTime;

/* ---------------------------------------------------------------------------------------------
 * Parameters: display and run settings, 104 bytes on the 32-bit target.
 * Three copies exist: in the program descriptor, and the engine's current and requested copies.
 * ------------------------------------------------------------------------------------------- */
typedef struct ovParameters {
    int32_t width;              /* back-buffer width in pixels */
    int32_t height;             /* back-buffer height in pixels */
    uint8_t windowed;           /* 1 window, 0 full screen */
    uint8_t no_sound;           /* 1 when the "NO_SOUND" option is set */
    uint8_t multitouch;         /* 1 when "MULTITOUCH" or "MULTIMOUSE" is set */
    uint8_t reserved0;
    int32_t minimum_frame_time; /* milliseconds; 0 = no frame-rate limit */
    uint8_t console_open;       /* set while the developer console is open */
    uint8_t developer_mode;     /* 1 in developer mode */
    uint8_t reserved1[2];
    const char* command_line;   /* the engine's copy of the process command line */
    const char* locale;         /* locale text */
    volatile uint8_t quit_requested; /* set by Quit; program threads poll it and end */
    uint8_t reserved2[3];
    int32_t reference_width;    /* resolution the content is authored for (autoscaling) */
    int32_t reference_height;
    uint8_t user[64];           /* free for the program; copied with the block */
} ovParameters;

struct ovEngineAPI;

/* Program callbacks. */
typedef bool(OV_CALL* ovInitCallback)(void);
typedef void(OV_CALL* ovShutdownCallback)(void);
typedef void(OV_CALL* ovUpdateCallback)(float time_step_seconds);
typedef void(OV_CALL* ovDrawCallback)(float time_step_seconds);
/* One word of an event: 32 bits on the 32-bit target. Some events carry pointers in their words, so
 * a word is pointer-sized (on a 64-bit build of the engine's portable core the words simply grow). */
typedef intptr_t ovEventWord;

/* The eight words of an ovEvent, by value. Return 2 to a close request to keep the window. */
typedef ovEventWord(OV_CALL* ovEventCallback)(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3,
                                              ovEventWord w4, ovEventWord w5, ovEventWord w6, ovEventWord w7);

/* ---------------------------------------------------------------------------------------------
 * Program descriptor, 372 bytes on the 32-bit target.
 * The program fills interface_version and the callbacks; the engine owns the buffer and overwrites
 * the identity and parameters with the values of res://prog.xml after loading.
 * ------------------------------------------------------------------------------------------- */
typedef struct ovProgramDescriptor {
    int32_t interface_version;      /* must be OV_INTERFACE_VERSION */
    char id[32];                    /* program id; also names the single-instance mutex */
    char title[128];                /* program name: window title, popup caption */
    char version[16];               /* version text such as "1.0.0" */
    char developer_name[64];
    struct ovEngineAPI* ov;         /* the engine API table, set by the engine */
    ovParameters parameters;
    ovInitCallback init;            /* required; return false when initialisation failed */
    ovShutdownCallback shutdown;    /* may be null */
    ovUpdateCallback update;        /* required */
    ovDrawCallback draw;            /* required */
    ovEventCallback event;          /* may be null */
} ovProgramDescriptor;

/* ---------------------------------------------------------------------------------------------
 * Constants
 * ------------------------------------------------------------------------------------------- */

/* Log levels (LogLevel, ShowPopup). Levels 4..7 are accepted and counted but have no name. */
#define OV_LOG_INFO    0
#define OV_LOG_WARNING 1
#define OV_LOG_ERROR   2
#define OV_LOG_SYSTEM  3

/* Blend modes (SetBlendMode). Any other value behaves as OV_BLEND_NONE. */
#define OV_BLEND_NONE            0 /* leave the blend equation as it is */
#define OV_BLEND_ALPHA           1 /* src * src.a + dst * (1 - src.a); the default */
#define OV_BLEND_ADDITIVE        2 /* src * src.a + dst */
#define OV_BLEND_OPAQUE          3 /* blending off */
#define OV_BLEND_SUBTRACTIVE     4 /* dst - src * src.a */
#define OV_BLEND_MULTIPLY        5 /* src * dst */
#define OV_BLEND_DOUBLE_MULTIPLY 6 /* src * dst + dst * src */
#define OV_BLEND_MULTIPLY_ADD    7 /* src * dst + dst */

/* Vertex attribute bits. A vertex format is their OR; attributes follow each other in ascending
 * bit order, tightly packed. */
#define OV_VERTEX_POSITION             1   /* 3 floats */
#define OV_VERTEX_COLOR                2   /* one 32-bit colour word */
#define OV_VERTEX_TEXTURE_COORDINATE_0 4   /* 2 floats */
#define OV_VERTEX_NORMAL               8   /* 3 floats */
#define OV_VERTEX_TEXTURE_COORDINATE_1 16  /* 2 floats */
#define OV_VERTEX_TANGENT              32  /* 3 floats */
#define OV_VERTEX_BITANGENT            64  /* 3 floats */
#define OV_VERTEX_4_BONE_INDICES       128 /* 4 unsigned bytes */
#define OV_VERTEX_4_BONE_WEIGHTS       256 /* 4 floats */

/* The vertex formats the engine knows, with their strides in bytes. Any other format counts as
 * 24 bytes per vertex. */
#define OV_VERTEX_FORMAT_BASIC            7   /* position, colour, uv: ovVertex, 24 bytes */
#define OV_VERTEX_FORMAT_NORMAL           15  /* basic + normal, 36 bytes */
#define OV_VERTEX_FORMAT_TANGENT          47  /* 15 + tangent, 48 bytes */
#define OV_VERTEX_FORMAT_BITANGENT        111 /* 47 + bitangent, 60 bytes */
#define OV_VERTEX_FORMAT_SKINNED          399 /* 15 + bone indices + bone weights, 56 bytes */
#define OV_VERTEX_FORMAT_SKINNED_TANGENT  495 /* 111 + bone indices + bone weights, 80 bytes */

/* Texture filtering values (SetTextureFilter, shader stage filtering). */
#define OV_FILTER_NOT_SET     0
#define OV_FILTER_POINT       1
#define OV_FILTER_LINEAR      2
#define OV_FILTER_ANISOTROPIC 3

/* Texture addressing values (shader stage addressing). */
#define OV_ADDRESS_NOT_SET 0
#define OV_ADDRESS_CLAMP   1
#define OV_ADDRESS_WRAP    2
#define OV_ADDRESS_MIRROR  3

/* Depth functions (render state OV_RENDER_STATE_DEPTH_FUNCTION). Any other value means LESS. */
#define OV_DEPTH_NEVER         0
#define OV_DEPTH_LESS          1
#define OV_DEPTH_EQUAL         2
#define OV_DEPTH_LESS_EQUAL    3
#define OV_DEPTH_GREATER       4
#define OV_DEPTH_NOT_EQUAL     5
#define OV_DEPTH_GREATER_EQUAL 6
#define OV_DEPTH_ALWAYS        7

/* Cull modes (render state OV_RENDER_STATE_CULL_MODE). */
#define OV_CULL_NONE             0
#define OV_CULL_CLOCKWISE        1
#define OV_CULL_COUNTERCLOCKWISE 2

/* Render state ids (SetRenderStateb / SetRenderStatei). No float state is supported. */
#define OV_RENDER_STATE_DEPTH_TEST     10 /* bool */
#define OV_RENDER_STATE_DEPTH_FUNCTION 11 /* int, OV_DEPTH_... */
#define OV_RENDER_STATE_DEPTH_WRITE    12 /* bool */
#define OV_RENDER_STATE_COLOR_WRITE    13 /* bool */
#define OV_RENDER_STATE_CULL_MODE      14 /* int, OV_CULL_... */

/* Text alignment flags (SetTextAlignment); 0 is left and top. */
#define OV_ALIGN_LEFT     0
#define OV_ALIGN_TOP      0
#define OV_ALIGN_RIGHT    1
#define OV_ALIGN_BOTTOM   2
#define OV_ALIGN_VCENTER  4
#define OV_ALIGN_HCENTER  8

/* Shader target bits. */
#define OV_SHADER_TARGET_ESSL20 1
#define OV_SHADER_TARGET_GLSL21 2
#define OV_SHADER_TARGET_HLSL9  4
#define OV_SHADER_TARGET_HLSL11 8
#define OV_SHADER_TARGET_PSSL   16
#define OV_SHADER_TARGET_VITA   32
#define OV_SHADER_TARGET_ALL    31

/* Bitmap cache modes (GetBitmapEx, LoadBitmap, SetBitmapCacheMode). */
#define OV_CACHE_NOTHING   0  /* hibernate: neither pixels nor texture */
#define OV_CACHE_MEMORY    2  /* keep the pixels in memory */
#define OV_CACHE_GPU       4  /* keep the texture on the GPU; the GetBitmap default */
#define OV_CACHE_BOTH      6
#define OV_CACHE_FIND_ONLY 16 /* return an existing bitmap untouched, or null */

/* Bitmap types (CreateBitmap). */
#define OV_BITMAP_MEMORY              0
#define OV_BITMAP_RENDER_TARGET       1
#define OV_BITMAP_RENDER_TARGET_ALPHA 2
#define OV_BITMAP_RENDER_TARGET_FLOAT 3
#define OV_BITMAP_DEPTH_TARGET        4

/* GetSoundEx modes. */
#define OV_SOUND_DONT_LOAD 0
#define OV_SOUND_LOAD      4  /* the GetSound default */
#define OV_SOUND_FIND_ONLY 16

/* SeekFile origins. */
#define OV_SEEK_SET 0
#define OV_SEEK_CUR 1
#define OV_SEEK_END 2

/* HttpRequest methods and negative results (a non-negative result is the HTTP status). */
#define OV_HTTP_POST   1
#define OV_HTTP_GET    2
#define OV_HTTP_HEAD   3
#define OV_HTTP_PUT    4
#define OV_HTTP_DELETE 5
#define OV_HTTP_ERROR_BAD_URL           (-1) /* not "http://" */
#define OV_HTTP_ERROR_NO_SOCKET         (-2)
#define OV_HTTP_ERROR_CANCELLED         (-4) /* cancel flag set, or the engine is quitting */
#define OV_HTTP_ERROR_UNKNOWN_HOST      (-5)
#define OV_HTTP_ERROR_CONNECT_FAILED    (-6)
#define OV_HTTP_ERROR_UNKNOWN_METHOD    (-7)
#define OV_HTTP_ERROR_LENGTH_MISMATCH   (-8) /* body length differs from Content-Length */
#define OV_HTTP_ERROR_HEADER_CUT        (-9) /* connection closed inside the response header */

/* Control codes (GetKeyState, GetAxisValue, key events). Codes 1..255 are Windows virtual keys. */
#define OV_CONTROL_COUNT      2048
#define OV_KEY_MENU           300
#define OV_MOUSE_X            504 /* program coordinates */
#define OV_MOUSE_Y            505
#define OV_MOUSE_Z            506
#define OV_MOUSE_WHEEL        507 /* accumulated wheel delta, in the state table */
#define OV_MOUSE_DELTA_X      508 /* movement since the last "ReadMouseDelta" command */
#define OV_MOUSE_DELTA_Y      509
#define OV_MOUSE_BUTTON_0     510 /* buttons 0..7 are 510..517 */
#define OV_MOUSE_BUTTON_LEFT   510
#define OV_MOUSE_BUTTON_RIGHT  511
#define OV_MOUSE_BUTTON_MIDDLE 512
#define OV_MOUSE_BUTTON_X1     513
#define OV_MOUSE_BUTTON_X2     514
#define OV_POINTER_X(p)        (524 + 20 * (p)) /* value table */
#define OV_POINTER_Y(p)        (525 + 20 * (p))
#define OV_POINTER_LEFT(p)     (530 + 20 * (p)) /* state table */
#define OV_POINTER_RIGHT(p)    (531 + 20 * (p))
/* Gamepad n (0..3): OV_GAMEPAD(n, part), with part one of the pad-0 codes below. */
#define OV_GAMEPAD(n, part)           ((part) + 64 * (n))
#define OV_GAMEPAD_CONNECTED          800 /* state 1 or 0 */
#define OV_GAMEPAD_LEFT_TRIGGER       801 /* value 0..1 */
#define OV_GAMEPAD_RIGHT_TRIGGER      802
#define OV_GAMEPAD_LEFT_THUMB_X       804 /* value -1..1 */
#define OV_GAMEPAD_LEFT_THUMB_Y       805 /* positive downwards */
#define OV_GAMEPAD_RIGHT_THUMB_X      806
#define OV_GAMEPAD_RIGHT_THUMB_Y      807
#define OV_GAMEPAD_DPAD_UP            810
#define OV_GAMEPAD_DPAD_DOWN          811
#define OV_GAMEPAD_DPAD_LEFT          812
#define OV_GAMEPAD_DPAD_RIGHT         813
#define OV_GAMEPAD_BUTTON_START       820
#define OV_GAMEPAD_BUTTON_BACK        821
#define OV_GAMEPAD_BUTTON_LEFT_THUMB  822
#define OV_GAMEPAD_BUTTON_RIGHT_THUMB 823
#define OV_GAMEPAD_BUTTON_LEFT_SHOULDER  824
#define OV_GAMEPAD_BUTTON_RIGHT_SHOULDER 825
#define OV_GAMEPAD_BUTTON_A           826
#define OV_GAMEPAD_BUTTON_B           827
#define OV_GAMEPAD_BUTTON_X           828
#define OV_GAMEPAD_BUTTON_Y           829
#define OV_GAMEPAD_VIBRATION_LEFT     840 /* value 0..1, written by the program */
#define OV_GAMEPAD_VIBRATION_RIGHT    841
#define OV_ACCELEROMETER_X            1610
#define OV_ACCELEROMETER_Y            1611
#define OV_ACCELEROMETER_Z            1612
#define OV_KEY_VOLUME_UP              1632
#define OV_KEY_VOLUME_DOWN            1633

/* Key state bits (GetKeyState). Reading a keyboard key (0..255) clears OV_KEY_STATE_PRESSED. */
#define OV_KEY_STATE_PRESSED 1 /* pressed since the last read */
#define OV_KEY_STATE_DOWN    2 /* held now */

/* Event types (word[0] of an ovEvent). */
#define OV_EVENT_CHAR               1  /* low byte of word[1]: the character */
#define OV_EVENT_MOUSE_MOVE         2  /* word[1] low byte: pointer; word[2], word[3]: x, y;
                                          word[5], word[6]: previous x, y */
#define OV_EVENT_MOUSE_WHEEL        4  /* word[2], word[3]: x, y; high 16 bits of word[4]: delta */
#define OV_EVENT_BUTTON_UP          5  /* word[2], word[3]: x, y; low 16 bits of word[4]: button
                                          code 510..514; word[5], word[6]: previous position */
#define OV_EVENT_BUTTON_DOWN        6
#define OV_EVENT_CONSOLE_COMMAND    7  /* a line typed into the developer console */
#define OV_EVENT_KEY_DOWN           8  /* word[1]: control code; low byte of word[2]: 1 when the
                                          key changed state (0 for an auto-repeat) */
#define OV_EVENT_KEY_UP             9
#define OV_EVENT_ACTIVATION         10 /* word[1]: 1 became inactive, 0 became active */
#define OV_EVENT_REINITIALIZATION   11 /* word[1]: 0 before, 1 after a display change */
#define OV_EVENT_NEW_SIZE           12 /* word[1]: width in the low, height in the high 16 bits */
#define OV_EVENT_CLOSE_REQUEST      13 /* answer OV_EVENT_RESULT_REFUSE_CLOSE to keep the window */
#define OV_EVENT_RENDER_TARGET_LOST 15 /* word[1]: the ovBitmap whose contents were lost */
#define OV_EVENT_PARAMETER_CHECK    16 /* word[1]: ovEngineAPI*; word[2]: ovParameters* to adjust */
#define OV_EVENT_LEADERBOARD_RESULT 19 /* leaderboard request answered */
#define OV_EVENT_SOCIAL_FRIENDS     37 /* social friends request answered */
#define OV_EVENT_SOCIAL_SCORES      38 /* social friend scores answered */
#define OV_EVENT_ACCOUNT_COMMAND    43 /* word[1]: 1 pair gamepad, 0 log out */
#define OV_EVENT_NOTIFICATION       63 /* word[1]: a tag text such as "FILE_DRAGGED" */

/* Event callback result that refuses an OV_EVENT_CLOSE_REQUEST. */
#define OV_EVENT_RESULT_REFUSE_CLOSE 2

/* ---------------------------------------------------------------------------------------------
 * Records
 * ------------------------------------------------------------------------------------------- */

/* An input or service event: eight words, word[0] the type (OV_EVENT_...). 32 bytes. */
typedef struct ovEvent {
    ovEventWord word[8];
} ovEvent;

/* The basic vertex of all immediate drawing (format OV_VERTEX_FORMAT_BASIC), 24 bytes. */
typedef struct ovVertex {
    float x, y, z;
    uint32_t color; /* 0xAARRGGBB */
    float u, v;
} ovVertex;

/* A line of two basic vertices (DrawLineEx). */
typedef struct ovLineVertices {
    ovVertex vertex[2];
} ovLineVertices;

/* A quad of four basic vertices (DrawBitmapQuad): top-left, top-right, bottom-left, bottom-right.
 * u and v run 0..1 over the bitmap. */
typedef struct ovQuadVertices {
    ovVertex vertex[4];
} ovQuadVertices;

/* An open file. The program may read the fields; it closes the handle with CloseFile. */
typedef struct ovFileHandle {
    const char* name;  /* the name the file was opened by */
    int32_t size;      /* size in bytes when it was opened */
    struct ovFile* file; /* the engine's file object */
} ovFileHandle;

/* The result of OVFS_FindFiles; released with FreeDirectoryList. */
typedef struct ovFileList {
    char** names;  /* static paths */
    int32_t count;
} ovFileList;

/* A byte buffer filled by the HTTP client and the cloud service; released with ReleaseDataBuffer. */
typedef struct ovDataBuffer {
    uint8_t* data;
    int32_t reserved; /* always 0 */
    int32_t size;     /* valid bytes */
    int32_t capacity; /* allocated bytes */
} ovDataBuffer;

/* A leaderboard score, 332 bytes, passed by value to Leaderboards->SubmitScore and returned in
 * arrays by the leaderboard result event. */
typedef struct ovScore {
    char id[64];           /* zero-terminated */
    char player_name[64];  /* zero-terminated */
    int32_t points;
    int32_t rank;          /* 1-based, filled in results */
    uint8_t extra_data[188];
    int32_t extra_data_size; /* bytes of extra_data used, 0..188 */
    int32_t time;          /* seconds since 1970 */
} ovScore;

/* A program-facing vertex buffer (VertexBuffers API). After LockVertexBuffer returned true the
 * program writes vertex_count vertices of the buffer's format at data, then unlocks. */
typedef struct ovVertexBuffer {
    void* data;           /* writable while locked, else null */
    int32_t vertex_count;
    int32_t format;       /* OV_VERTEX_FORMAT_... */
    int32_t dynamic;      /* 1 rewritten every frame, 0 static */
    uint8_t locked;
    uint8_t reserved[3];
    void* renderer_buffer; /* the renderer's own buffer */
} ovVertexBuffer;

/* A program-facing index buffer of 16-bit indices (VertexBuffers API). */
typedef struct ovIndexBuffer {
    uint16_t* data;       /* writable while locked, else null */
    int32_t index_count;
    int32_t dynamic;
    uint8_t locked;
    uint8_t reserved[3];
    void* renderer_buffer;
} ovIndexBuffer;

/* Engine-owned resources the program holds by pointer. Their fields are not published yet; later
 * versions of this header fill them in without changing how the pointers are used. */
typedef struct ovBitmap ovBitmap; /* image or render target; GetBitmap, CreateBitmap */

/* The GPU side of a bitmap, filled by the renderer. 32 bytes on 32-bit x86. */
typedef struct ovBitmapHardwareData {
    uint8_t loaded;          /* 1 while the texture exists */
    uint8_t reserved[3];
    float left, top, right, bottom; /* texture rectangle, 0..1 of the texture */
    int32_t texture_width;   /* power-of-two texture size */
    int32_t texture_height;
    void* texture;           /* renderer-owned handle */
} ovBitmapHardwareData;

/* A bitmap, render target or bitmap sequence. 116 bytes on 32-bit x86. */
struct ovBitmap {
    char* name;              /* null marks a free record; "!name" is permanent */
    int32_t name_hash;       /* h = h * 37 + byte over the name, from 0 */
    int32_t resource_kind;   /* 1 for bitmaps */
    int32_t pool_index;
    int16_t reference_count;
    uint8_t cache_mode;      /* OV_CACHE_MEMORY, OV_CACHE_GPU bits */
    uint8_t locked;
    int32_t reserved;
    char* source_name;       /* the file actually read, when it differs from the name */
    int32_t width, height;   /* drawing size */
    uint8_t* pixels;         /* 32-bit pixels in the renderer's byte order, or null */
    int32_t pixel_width, pixel_height; /* size of the pixel array */
    int32_t type;            /* OV_BITMAP_MEMORY .. OV_BITMAP_DEPTH_TARGET */
    uint8_t flags;           /* OV_BITMAP_FLAG_... */
    uint8_t reserved_byte;
    uint16_t state;          /* OV_BITMAP_STATE_... */
    uint16_t pad_mode;       /* OV_PAD_... */
    uint16_t reserved_short;
    struct ovBitmap* duplicate_of; /* frame sharing another frame's GPU data */
    struct ovBitmap* frames; /* frame records of a sequence */
    int32_t frame_count;
    struct ovBitmap* atlas;  /* pixels of all frames, or null */
    int32_t frame_number;
    float frame_rate;
    ovBitmapHardwareData hardware;
};

#define OV_BITMAP_FLAG_ALPHA 1
#define OV_BITMAP_FLAG_RELOADABLE 2
#define OV_BITMAP_FLAG_RENDER_TARGET 4
#define OV_BITMAP_FLAG_EXTRA_REFERENCE 8
#define OV_BITMAP_FLAG_MIPMAP 16

#define OV_BITMAP_STATE_RELEASED 0
#define OV_BITMAP_STATE_NOT_LOADED 1
#define OV_BITMAP_STATE_LOADING 2
#define OV_BITMAP_STATE_READY 3

#define OV_PAD_EXPAND 0
#define OV_PAD_NO_FILL 1
#define OV_PAD_TRANSPARENT 2
#define OV_NO_PADDING 3

typedef struct ovFont ovFont;     /* bitmap font; GetFont */
/* One glyph of a bitmap font. */
typedef struct ovFontGlyph {
    uint32_t code;       /* code point (UTF-8 fonts) or character code (8-bit fonts) */
    int16_t x_offset;    /* pen position to the image's left edge, pixels */
    int16_t y_offset;    /* top of the line to the image's top edge, pixels */
    int16_t advance;     /* pixels the pen moves after the glyph */
    int16_t reserved;
    int8_t* kerning;     /* one entry per glyph of the font, or null: entry j is added to the pen
                            when this glyph follows glyph j */
    ovBitmap image;      /* size and pixels; once uploaded the atlas texture and this glyph's
                            rectangle in it */
} ovFontGlyph;

/* A bitmap font (GetFont, LoadFont). */
struct ovFont {
    char* name;              /* null marks a free record */
    int32_t name_hash;       /* h = h * 37 + byte over the name, from 0 */
    int32_t resource_kind;   /* 3 for fonts */
    int32_t slot_index;
    int16_t reference_count;
    uint8_t cache_mode;
    uint8_t flags;           /* OV_FONT_FLAG_... */
    uint8_t utf8;            /* 1: glyph codes are code points; 0: 256 glyphs, glyph i is character i */
    uint8_t codes_ascending; /* engine use: 1 when glyph codes strictly ascend (binary search) */
    uint8_t reserved[2];
    int32_t baseline;        /* pixels */
    int32_t size;            /* nominal pixel size */
    int32_t line_height;     /* pixels */
    ovFontGlyph* glyphs;
    int32_t glyph_count;
    ovBitmap atlas;          /* every glyph image packed into one texture */
    float scale;             /* 1.0 unless the manifest overrides the size */
};

#define OV_FONT_FLAG_FROM_GETFONT 1

/* A sound resource (GetSound). Programs may read these fields; the engine owns them. */
typedef struct ovSound {
    char* name;               /* null = free record; a name beginning with "!" is permanent */
    uint32_t name_hash;       /* h = h * 37 + byte */
    int32_t resource_kind;    /* always 2 */
    int32_t pool_index;
    int16_t reference_count;
    uint8_t cache_mode;       /* 4 loaded in the implementation, 0 not loaded */
    uint8_t reserved0;
    int32_t reserved1;
    char* file_name;          /* the file actually loaded, or null */
    uint8_t flags;            /* 1: holds GetSound's one extra reference */
    int32_t reserved2;
    float duration;           /* seconds */
    int32_t reserved3;        /* -1 at creation */
    int32_t last_start_time;  /* milliseconds, GetMilliseconds clock */
    int32_t length;           /* decoded bytes */
    void* implementation_data;
} ovSound;
typedef struct ovShader ovShader; /* shader; Shader->GetShader */
typedef struct ovMutex ovMutex;   /* program mutex; CreateMutex */
struct ovFile;                    /* the engine's file object behind an ovFileHandle */

/* A playing sound instance. Handles are unique and increasing; 0 means none. */
typedef int32_t ovChannel;

/* Threads started with CreateThread. The handle is the system's thread handle. */
typedef void* ovThreadHandle;
typedef void(OV_CALL* ovThreadFunction)(void* argument);

/* ---------------------------------------------------------------------------------------------
 * Sub-tables reached from the engine API table. Every service entry works without a service
 * implementation: it then does nothing and returns 0/false/null (UGC->Entry2 returns true).
 * ------------------------------------------------------------------------------------------- */

/* Cloud storage (slot 151). */
typedef struct ovCloudAPI {
    bool(OV_CALL* IsAvailable)(void); /* whether a cloud implementation exists */
    void(OV_CALL* Save)(const char* name, const void* data, int32_t length);
    ovDataBuffer*(OV_CALL* Load)(const char* name); /* new buffer or null; ReleaseDataBuffer it */
    void(OV_CALL* Delete)(const char* name);
} ovCloudAPI;

/* Leaderboards (slot 152). Results arrive as OV_EVENT_LEADERBOARD_RESULT events. */
typedef struct ovLeaderboardsAPI {
    void(OV_CALL* SubmitScore)(ovScore score, const char* category); /* points from score.points */
    bool(OV_CALL* RequestScores)(int32_t first_rank, int32_t count, int32_t scope, const char* category);
    bool(OV_CALL* RequestScoresAroundUser)(int32_t player, int32_t count, int32_t scope,
                                           const char* category);
    bool(OV_CALL* Entry3)(void); /* meaning defined by the service module */
    void(OV_CALL* ShowLeaderboards)(int32_t value, const char* category);
    const char*(OV_CALL* GetPlayerId)(int32_t player); /* player 0..3; null above */
    int32_t(OV_CALL* GetLoginState)(int32_t player);   /* non-zero: logged in or logging in */
    int32_t(OV_CALL* Login)(int32_t player);           /* the login state when already non-zero */
    int32_t(OV_CALL* Entry8)(void);                    /* meaning defined by the service module */
    void(OV_CALL* Entry9)(const char* text);           /* ignored for an empty text */
} ovLeaderboardsAPI;

/* Achievements (slot 153). */
typedef struct ovAchievementsAPI {
    void(OV_CALL* UnlockAchievement)(const char* id, int32_t value);
    bool(OV_CALL* CanShowAchievements)(void);
    void(OV_CALL* ShowAchievements)(void* context);
    void(OV_CALL* Entry3)(int32_t value, void* data); /* meaning defined by the service module */
    int32_t(OV_CALL* Entry4)(int32_t value);          /* meaning defined by the service module */
} ovAchievementsAPI;

/* Statistics (slot 154). */
typedef struct ovStatisticsAPI {
    void(OV_CALL* SetStatistic)(const char* name, int32_t value, int32_t extra);
} ovStatisticsAPI;

/* Social (slot 155). Results arrive as OV_EVENT_SOCIAL_... events. */
typedef struct ovSocialAPI {
    bool(OV_CALL* IsAvailable)(void); /* whether a social implementation exists */
    void(OV_CALL* RequestFriends)(void);
    void(OV_CALL* ResetRequest)(void);
    void(OV_CALL* RequestFriendScores)(void);
    void(OV_CALL* SetLocalScore)(int32_t score);
    /* Loads a user's picture as a bitmap; null for a null id or a size of 3 or less. */
    ovBitmap*(OV_CALL* LoadProfilePicture)(const char* user_id, int32_t size);
} ovSocialAPI;

/* User-generated content (slot 156). Apart from IsAvailable, the meaning of the entries is
 * defined by the service module. */
typedef struct ovUGCAPI {
    bool(OV_CALL* IsAvailable)(void);
    void(OV_CALL* Entry1)(void);
    bool(OV_CALL* Entry2)(void); /* true without an implementation */
    int32_t(OV_CALL* Entry3)(void);
    int32_t(OV_CALL* Entry4)(int32_t value);
    void(OV_CALL* Entry5)(int32_t value);
    void(OV_CALL* Entry6)(int32_t value);
    int32_t(OV_CALL* Entry7)(int32_t value);
    void(OV_CALL* Entry8)(void);
} ovUGCAPI;

/* Notifications (slot 157). */
typedef struct ovNotificationsAPI {
    bool(OV_CALL* IsAvailable)(void); /* whether a notification implementation exists */
    void(OV_CALL* RegisterForNotifications)(void);
    void(OV_CALL* RemoveAllLocalNotifications)(void);
    void(OV_CALL* SetLocalNotification)(const char* text1, const char* text2, const char* text3,
                                        int32_t value);
} ovNotificationsAPI;

/* Shaders (slot 158). Shaders are named by their definition file, e.g. "shaders/blur.xml". */
typedef struct ovShaderAPI {
    int32_t(OV_CALL* GetMaximumTextureSize)(void); /* largest texture side; 0 without a device */
    ovShader*(OV_CALL* GetShader)(const char* name); /* null only when the registry is full */
    int32_t(OV_CALL* GetPixelConstantIndex)(ovShader* shader, const char* name); /* -1: none */
    const char*(OV_CALL* GetShaderUserValue)(ovShader* shader, const char* key);
    int32_t(OV_CALL* GetVertexConstantIndex)(ovShader* shader, const char* name); /* -1: none */
    int32_t(OV_CALL* GetShaderTextureIndex)(ovShader* shader, const char* name);  /* -1: none */
    bool(OV_CALL* ReloadShader)(ovShader* shader);
    void(OV_CALL* SetCurrentShader)(ovShader* shader); /* null: the default shader */
    /* Copies the constant's whole value (count x element size bytes) from value. */
    void(OV_CALL* SetPixelConstant)(ovShader* shader, int32_t index, int32_t ignored, const void* value);
    void(OV_CALL* SetVertexConstant)(ovShader* shader, int32_t index, int32_t ignored, const void* value);
    void(OV_CALL* SetStageTextureAddressing)(int32_t stage, int32_t u, int32_t v, int32_t w);
    void(OV_CALL* SetStageTextureFiltering)(int32_t stage, int32_t minification,
                                            int32_t magnification, int32_t mip);
    void(OV_CALL* SetStageTexture)(int32_t stage, ovBitmap* bitmap);
} ovShaderAPI;

/* Vertex and index buffers (slot 159). */
typedef struct ovVertexBufferAPI {
    /* Draws one quad of four vertices of format 15, 47 or 111; other formats draw nothing. */
    void(OV_CALL* DrawQuadVertices)(int32_t format, const void* vertices);
    /* With data, vertex_count vertices are copied in. Null when the renderer has no buffer. */
    ovVertexBuffer*(OV_CALL* CreateVertexBuffer)(int32_t format, const void* data, int32_t vertex_count,
                                                 bool dynamic);
    void(OV_CALL* ReleaseVertexBuffer)(ovVertexBuffer* buffer);
    bool(OV_CALL* LockVertexBuffer)(ovVertexBuffer* buffer); /* then write through buffer->data */
    void(OV_CALL* UnlockVertexBuffer)(ovVertexBuffer* buffer);
    ovIndexBuffer*(OV_CALL* CreateIndexBuffer)(const uint16_t* data, int32_t index_count, bool dynamic);
    void(OV_CALL* ReleaseIndexBuffer)(ovIndexBuffer* buffer);
    bool(OV_CALL* LockIndexBuffer)(ovIndexBuffer* buffer);
    void(OV_CALL* UnlockIndexBuffer)(ovIndexBuffer* buffer);
    /* Draws the indexed triangle list with all indices. */
    void(OV_CALL* DrawIndexed)(ovVertexBuffer* vertices, ovIndexBuffer* indices);
    /* Draws the first index_count indices. */
    void(OV_CALL* DrawIndexedRange)(ovVertexBuffer* vertices, ovIndexBuffer* indices, int32_t ignored,
                                    int32_t index_count);
} ovVertexBufferAPI;

/* ---------------------------------------------------------------------------------------------
 * Engine API table: 160 pointer-sized slots, 640 bytes on the 32-bit target. Slot numbers are
 * the binary interface and never move. Floats passed as "const float*" are read through the
 * pointer; matrices are 16 floats stored row by row.
 * Note for Windows programs: <windows.h> defines macros named like some slots (DeleteFile,
 * CreateDirectory, DrawText, ...); include it consistently before or after this header.
 * ------------------------------------------------------------------------------------------- */
typedef struct ovEngineAPI {
    /* Log and console */
    int(OV_CALL* Log)(const char* format, ...);                    /* 0: INFO line; printf-style */
    int(OV_CALL* LogLevel)(int32_t level, const char* format, ...); /* 1: line at OV_LOG_... level */
    int(OV_CALL* ShowPopup)(int32_t level, const char* format, ...); /* 2: developer-mode popup */
    void(OV_CALL* AddConsoleCommand)(const char* name, const char* help); /* 3: console autocomplete */

    /* Time */
    void(OV_CALL* Sleep)(uint32_t milliseconds);  /* 4 */
    int32_t(OV_CALL* GetMilliseconds)(void);      /* 5: since engine start */
    int64_t(OV_CALL* GetTime)(void);              /* 6: seconds since 1970 */
    ovDateTime*(OV_CALL* GetDateTimeFromTime)(ovDateTime* out, int32_t seconds); /* 7: local time */
    ovDateTime*(OV_CALL* GetLocalDateTime)(ovDateTime* out); /* 8: now, local time */

    /* Mutexes and threads */
    ovMutex*(OV_CALL* CreateMutex)(const char* name); /* 9: re-entrant */
    void(OV_CALL* DestroyMutex)(ovMutex* mutex);      /* 10 */
    void(OV_CALL* LockMutex)(ovMutex* mutex);         /* 11 */
    void(OV_CALL* UnlockMutex)(ovMutex* mutex);       /* 12 */
    /* 13: starts a named thread; flags must be 0. Threads should poll the quit byte and end. */
    ovThreadHandle(OV_CALL* CreateThread)(const char* name, ovThreadFunction function, void* argument,
                                          int32_t flags);
    uint32_t(OV_CALL* GetCurrentThreadId)(void);  /* 14 */
    bool(OV_CALL* IsMainThread)(void);            /* 15 */
    void(OV_CALL* LockMainLoop)(void);            /* 16: hold off the frame from another thread */
    void(OV_CALL* UnlockMainLoop)(void);          /* 17 */
    bool(OV_CALL* HasMainLoopAccess)(void);       /* 18 */

    /* Fonts and cursor */
    ovFont*(OV_CALL* GetFont)(const char* name);  /* 19: counts one reference per font in total */
    ovFont*(OV_CALL* LoadFont)(const char* name); /* 20: counts a reference per call */
    bool(OV_CALL* RecreateFontAtlas)(ovFont* font); /* 21 */
    void(OV_CALL* ReleaseFont)(ovFont* font);     /* 22 */
    bool(OV_CALL* SaveFont)(ovFont* font, const char* path); /* 23: writes an .mft file */
    void(OV_CALL* SetCursor)(const char* name);   /* 24: "NULL" hides the cursor */

    /* Program control and configuration */
    void(OV_CALL* Quit)(void);                    /* 25: ends the main loop */
    bool(OV_CALL* IsQuitting)(void);              /* 26 */
    bool(OV_CALL* HasFeature)(const char* feature); /* 27: feature token of the configuration */
    const char*(OV_CALL* GetProductValue)(const char* key); /* 28: prog.xml value or null */
    bool(OV_CALL* ReinitializeWithParameters)(ovParameters parameters); /* 29: display change */
    const char*(OV_CALL* Command)(const char* command, const char* argument); /* 30: string command */

    /* Files and search paths */
    bool(OV_CALL* CreateDirectory)(const char* path);               /* 31 */
    bool(OV_CALL* RemoveDirectory)(const char* path, bool with_files); /* 32 */
    void(OV_CALL* AddSearchPath)(const char* path, bool in_front);  /* 33: res://, ugc:// or docs:// */
    void(OV_CALL* RemoveSearchPath)(const char* path);              /* 34 */
    const char*(OV_CALL* GetSearchPath)(int32_t index);             /* 35: null out of range */
    int32_t(OV_CALL* GetSearchPathCount)(void);                     /* 36 */
    bool(OV_CALL* DeleteFile)(const char* path);                    /* 37 */
    ovFileHandle*(OV_CALL* OpenFile)(const char* name, const char* mode); /* 38: "r", "w" or "a" */
    void(OV_CALL* CloseFile)(ovFileHandle* file);                   /* 39 */
    int32_t(OV_CALL* ReadFile)(void* buffer, int32_t bytes, ovFileHandle* file);        /* 40 */
    int32_t(OV_CALL* WriteFile)(const void* buffer, int32_t bytes, ovFileHandle* file); /* 41 */
    void(OV_CALL* FlushFile)(ovFileHandle* file);                   /* 42 */
    int32_t(OV_CALL* TellFile)(ovFileHandle* file);                 /* 43 */
    bool(OV_CALL* SeekFile)(ovFileHandle* file, int32_t offset, int32_t origin); /* 44: OV_SEEK_... */
    int32_t(OV_CALL* ReadFileByte)(ovFileHandle* file);             /* 45: 0..255, 0 at the end */
    /* 46, 47: transfer size x count bytes; the result is in bytes, not elements. */
    int32_t(OV_CALL* ReadFileElements)(void* buffer, int32_t size, int32_t count, ovFileHandle* file);
    int32_t(OV_CALL* WriteFileElements)(const void* buffer, int32_t size, int32_t count,
                                        ovFileHandle* file);
    /* 48: files in a res://, docs:// or relative folder matching ";"-separated patterns; never null. */
    ovFileList*(OV_CALL* OVFS_FindFiles)(const char* directory, const char* patterns, bool recursive);
    void(OV_CALL* FreeDirectoryList)(ovFileList* list); /* 49 */

    /* HTTP. The out buffers (may be null) always receive a new buffer to release. The request
     * gives up with OV_HTTP_ERROR_CANCELLED when *cancel (may be null) becomes 1. */
    int32_t(OV_CALL* HttpRequest)(int32_t method, const char* url, const char* content_type,
                                  const void* body, int32_t body_length, ovDataBuffer** out_data,
                                  const volatile int32_t* cancel); /* 50: HTTP status or < 0 */
    int32_t(OV_CALL* HttpRequestWithHeaders)(int32_t method, const char* url, const char* headers,
                                             int32_t headers_length, const void* body,
                                             int32_t body_length, ovDataBuffer** out_header,
                                             ovDataBuffer** out_data,
                                             const volatile int32_t* cancel); /* 51 */
    ovDataBuffer*(OV_CALL* CreateDataBuffer)(int32_t size); /* 52 */
    void(OV_CALL* ReleaseDataBuffer)(ovDataBuffer* buffer); /* 53 */

    /* Memory */
    void*(OV_CALL* Malloc)(size_t bytes); /* 54 */
    void(OV_CALL* Free)(void* pointer);   /* 55 */

    /* Events and input */
    void(OV_CALL* PostEvent)(const ovEvent* event);          /* 56: delivered next frame */
    void(OV_CALL* InitEvent)(ovEvent* event, int32_t type);  /* 57: zeroes it and sets the type */
    int32_t(OV_CALL* GetKeyState)(int32_t code);             /* 58: OV_KEY_STATE_... bits */
    void(OV_CALL* SetKeyState)(int32_t code, int32_t state); /* 59 */
    float(OV_CALL* GetAxisValue)(int32_t code);              /* 60 */
    void(OV_CALL* SetAxisValue)(int32_t code, float value);  /* 61: e.g. gamepad vibration */

    /* Sounds, channels and music */
    ovSound*(OV_CALL* GetSound)(const char* name);               /* 62: same as GetSoundEx(.., 4) */
    ovSound*(OV_CALL* GetSoundEx)(const char* name, int32_t mode); /* 63: OV_SOUND_... */
    ovSound*(OV_CALL* LoadSound)(const char* name);              /* 64: counts a reference */
    void(OV_CALL* ReleaseSound)(ovSound* sound);                 /* 65 */
    void(OV_CALL* SetSoundVolume)(float volume);                 /* 66: master volume 0..1 */
    ovChannel(OV_CALL* PlaySound)(ovSound* sound, float volume, float pan, float pitch); /* 67 */
    /* 68: starts after delay_seconds (at most 15). */
    ovChannel(OV_CALL* PlaySoundEx)(ovSound* sound, float volume, float pan, float pitch, bool looping,
                                    float delay_seconds);
    void(OV_CALL* StopChannel)(ovChannel channel);                   /* 69 */
    void(OV_CALL* SetChannelPan)(ovChannel channel, float pan);      /* 70: -1..1 */
    void(OV_CALL* SetChannelVolume)(ovChannel channel, float volume); /* 71: 0..1 */
    void(OV_CALL* SetChannelPaused)(ovChannel channel, bool paused); /* 72 */
    void(OV_CALL* SetChannelLooping)(ovChannel channel, bool looping); /* 73 */
    void(OV_CALL* SetChannelPitch)(ovChannel channel, float pitch);  /* 74: 1 = normal speed */
    bool(OV_CALL* IsChannelPlaying)(ovChannel channel);              /* 75 */
    ovSound*(OV_CALL* GetChannelSound)(ovChannel channel);           /* 76: null when not playing */
    void(OV_CALL* SlideChannelVolume)(ovChannel channel, float volume, float seconds); /* 77 */
    void(OV_CALL* FadeOutChannel)(ovChannel channel, float seconds); /* 78: then stops it */
    void(OV_CALL* PlayMusic)(ovSound* sound, float volume, float fade_in_seconds); /* 79 */
    void(OV_CALL* StopMusic)(float fade_out_seconds);                /* 80 */
    void(OV_CALL* PauseMusic)(bool paused);                          /* 81 */
    void(OV_CALL* SetMusicLooping)(bool looping);                    /* 82: deprecated, always loops */
    ovSound*(OV_CALL* GetCurrentMusic)(void);                        /* 83 */
    void(OV_CALL* SlideMusicVolume)(float volume, float seconds);    /* 84 */

    /* Transform stacks (32 entries each). World and "plain" transforms are the same stack. */
    void(OV_CALL* PushTransform)(const float* matrix);      /* 85: top := top x matrix; null: identity */
    void(OV_CALL* PopTransform)(void);                      /* 86 */
    float*(OV_CALL* GetTransform)(float* out_matrix);       /* 87: world top or identity */
    void(OV_CALL* PushWorldTransform)(const float* matrix); /* 88: same as 85 */
    void(OV_CALL* PopWorldTransform)(void);                 /* 89: same as 86 */
    float*(OV_CALL* GetWorldTransform)(float* out_matrix);  /* 90: same as 87 */
    void(OV_CALL* PushViewTransform)(const float* matrix);  /* 91: stored as given; null: identity */
    void(OV_CALL* PopViewTransform)(void);                  /* 92 */
    float*(OV_CALL* GetViewTransform)(float* out_matrix);   /* 93 */
    void(OV_CALL* PushProjectionTransform)(const float* matrix); /* 94: null: default projection */
    void(OV_CALL* PopProjectionTransform)(void);            /* 95 */
    float*(OV_CALL* GetProjectionTransform)(float* out_matrix); /* 96 */

    /* Bitmaps */
    ovBitmap*(OV_CALL* GetBitmap)(const char* name);               /* 97: cache mode OV_CACHE_GPU */
    ovBitmap*(OV_CALL* GetBitmapEx)(const char* name, int32_t cache_mode); /* 98 */
    ovBitmap*(OV_CALL* LoadBitmap)(const char* name, int32_t cache_mode);  /* 99: counts a reference */
    void(OV_CALL* ReleaseBitmap)(ovBitmap* bitmap);                /* 100 */
    bool(OV_CALL* SaveBitmap)(ovBitmap* bitmap, const char* path, int32_t quality); /* 101: png, jpg */
    void(OV_CALL* RefreshBitmap)(ovBitmap* bitmap);                /* 102: re-upload or read back */
    void(OV_CALL* ResizeBitmap)(ovBitmap* bitmap, int32_t width, int32_t height); /* 103 */
    void(OV_CALL* SetBitmapCacheMode)(ovBitmap* bitmap, int32_t cache_mode);      /* 104 */
    ovBitmap*(OV_CALL* CreateBitmap)(const char* name, int32_t width, int32_t height,
                                     int32_t type); /* 105: OV_BITMAP_... */
    void(OV_CALL* SetBitmapFrame)(ovBitmap* sequence, int32_t frame); /* 106 */

    /* Drawing state, scissor and render targets */
    void(OV_CALL* Clear)(float red, float green, float blue);      /* 107: current target */
    bool(OV_CALL* SetScissorRectangle)(int32_t x, int32_t y, int32_t width, int32_t height); /* 108 */
    void(OV_CALL* ResetScissorRectangle)(void);                    /* 109 */
    /* 110: intersects with the current top. */
    void(OV_CALL* PushScissorRectangle)(int32_t x, int32_t y, int32_t width, int32_t height);
    void(OV_CALL* PopScissorRectangle)(void);                      /* 111 */
    void(OV_CALL* PushRenderTarget)(ovBitmap* color);              /* 112: null: the frame buffer */
    void(OV_CALL* PushRenderTargetEx)(ovBitmap* color, ovBitmap* depth); /* 113 */
    void(OV_CALL* PopRenderTarget)(void);                          /* 114 */
    ovBitmap*(OV_CALL* GetRenderTarget)(void);                     /* 115: null for the frame buffer */
    /* 116: draw only this pixel rectangle of the bitmap's texture. */
    void(OV_CALL* SetBitmapSubRectangle)(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width,
                                         int32_t height);
    void(OV_CALL* SetBlendMode)(int32_t mode);                     /* 117: OV_BLEND_... */
    int32_t(OV_CALL* GetBlendMode)(void);                          /* 118 */
    void(OV_CALL* SetTextureFilter)(int32_t filter);               /* 119: OV_FILTER_..., stage 0 */
    int32_t(OV_CALL* GetTextureFilter)(void);                      /* 120 */
    void(OV_CALL* SetColor)(const float* red, const float* green, const float* blue); /* 121 */
    float*(OV_CALL* GetColor)(float* out_rgba);                    /* 122: 4 floats */
    void(OV_CALL* SetAlpha)(const float* alpha);                   /* 123: clamped to 0..1 */
    float(OV_CALL* GetAlpha)(void);                                /* 124 */

    /* Text and drawing */
    void(OV_CALL* SetTextAlignment)(int32_t flags);                /* 125: OV_ALIGN_... */
    void(OV_CALL* SetTextWrapWidth)(const float* width);           /* 126: below 0.1: no wrapping */
    void(OV_CALL* SetTextScale)(const float* x_scale, const float* y_scale, const float* angle); /* 127 */
    void(OV_CALL* DrawBitmap)(ovBitmap* bitmap, const float* x, const float* y); /* 128: top-left */
    /* 129: centred at (x, y); angle in radians. */
    void(OV_CALL* DrawBitmapRotatedScaled)(ovBitmap* bitmap, const float* x, const float* y,
                                           const float* angle, const float* scale);
    /* 130: textured band from a to b (2 floats each); colours are 4 floats each. */
    void(OV_CALL* DrawBitmapLine)(ovBitmap* bitmap, const float* a, const float* b, float width_a,
                                  float width_b, const float* color_a, const float* color_b);
    /* 131: the source rectangle is in bitmap pixels. */
    void(OV_CALL* DrawBitmapSection)(ovBitmap* bitmap, const float* x, const float* y,
                                     const float* left, const float* top, const float* right,
                                     const float* bottom);
    /* 132: returns the widest line's width in font pixels. */
    float(OV_CALL* DrawText)(ovFont* font, float x, float y, const char* format, ...);
    void(OV_CALL* DrawRectangle)(const float* x, const float* y, const float* width,
                                 const float* height); /* 133: filled, current colour */
    void(OV_CALL* DrawLine)(const float* x0, const float* y0, const float* x1, const float* y1); /* 134 */
    void(OV_CALL* DrawLineEx)(const ovLineVertices* line);         /* 135 */
    void(OV_CALL* DrawBitmapQuad)(ovBitmap* bitmap, const ovQuadVertices* quad); /* 136: bitmap may be null */
    /* 137: indexed triangle list, at most 16384 vertices and indices. */
    void(OV_CALL* DrawTriangles)(ovBitmap* bitmap, const ovVertex* vertices, int32_t vertex_count,
                                 const uint16_t* indices, int32_t index_count);
    /* 138: null outputs are skipped. */
    void(OV_CALL* GetTextSize)(ovFont* font, float* out_width, float* out_height, const char* format, ...);
    float(OV_CALL* GetTextWidth)(ovFont* font, const char* format, ...);  /* 139 */
    float(OV_CALL* GetTextHeight)(ovFont* font, const char* format, ...); /* 140 */

    /* Depth and render states */
    /* 141: near plane, default draw depth, far plane. */
    void(OV_CALL* SetProjectionParameters)(float near_plane, float depth, float far_plane);
    void(OV_CALL* SetDrawDepth)(const float* depth);               /* 142 */
    float(OV_CALL* GetDrawDepth)(void);                            /* 143 */
    void(OV_CALL* ClearDepth)(float depth);                        /* 144: needs depth write on */
    void(OV_CALL* SetRenderStateb)(int32_t state, bool value);     /* 145: OV_RENDER_STATE_... */
    bool(OV_CALL* GetRenderStateb)(int32_t state);                 /* 146 */
    void(OV_CALL* SetRenderStatef)(int32_t state, float value);    /* 147: no float state exists */
    float(OV_CALL* GetRenderStatef)(int32_t state);                /* 148 */
    void(OV_CALL* SetRenderStatei)(int32_t state, int32_t value);  /* 149 */
    int32_t(OV_CALL* GetRenderStatei)(int32_t state);              /* 150 */

    /* Sub-tables */
    const ovCloudAPI* Cloud;                 /* 151 */
    const ovLeaderboardsAPI* Leaderboards;   /* 152 */
    const ovAchievementsAPI* Achievements;   /* 153 */
    const ovStatisticsAPI* Statistics;       /* 154 */
    const ovSocialAPI* Social;               /* 155 */
    const ovUGCAPI* UGC;                     /* 156 */
    const ovNotificationsAPI* Notifications; /* 157 */
    const ovShaderAPI* Shader;               /* 158 */
    const ovVertexBufferAPI* VertexBuffers;  /* 159 */
} ovEngineAPI;

/* ---------------------------------------------------------------------------------------------
 * The program's exports.
 * ------------------------------------------------------------------------------------------- */
/* Preferred: fill the zeroed descriptor and return true. */
typedef bool(OV_CALL* ovGetProgramInterfaceFunction)(ovProgramDescriptor* descriptor, int32_t interface_version);
/* Older form: return a pointer to a descriptor the program owns, or null. */
typedef ovProgramDescriptor*(OV_CALL* ovGetInterfaceFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVEK_H */

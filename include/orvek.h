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

/* Keyboard keys by name: the Windows virtual-key codes the engine reports in key events and keeps in
 * the state table. Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9'). */
#define OV_KEY_BACKSPACE     8
#define OV_KEY_TAB           9
#define OV_KEY_CLEAR         12
#define OV_KEY_RETURN        13
#define OV_KEY_SHIFT         16
#define OV_KEY_CONTROL       17
#define OV_KEY_ALT           18
#define OV_KEY_PAUSE         19
#define OV_KEY_CAPS_LOCK     20
#define OV_KEY_ESCAPE        27
#define OV_KEY_SPACE         32
#define OV_KEY_PAGE_UP       33
#define OV_KEY_PAGE_DOWN     34
#define OV_KEY_END           35
#define OV_KEY_HOME          36
#define OV_KEY_LEFT          37
#define OV_KEY_UP            38
#define OV_KEY_RIGHT         39
#define OV_KEY_DOWN          40
#define OV_KEY_SELECT        41
#define OV_KEY_PRINT_SCREEN  44
#define OV_KEY_INSERT        45
#define OV_KEY_DELETE        46
#define OV_KEY_HELP          47
#define OV_KEY_0             48
#define OV_KEY_9             57
#define OV_KEY_A             65
#define OV_KEY_Z             90
#define OV_KEY_NUMPAD_0      96 /* NUMPAD_0 + n for digit n */
#define OV_KEY_NUMPAD_9      105
#define OV_KEY_MULTIPLY      106
#define OV_KEY_ADD           107
#define OV_KEY_SEPARATOR     108
#define OV_KEY_SUBTRACT      109
#define OV_KEY_DECIMAL       110
#define OV_KEY_DIVIDE        111
#define OV_KEY_F1            112 /* OV_KEY_F(n) for F1..F24 */
#define OV_KEY_F(n)          (111 + (n))
#define OV_KEY_F12           123
#define OV_KEY_NUM_LOCK      144
#define OV_KEY_SCROLL_LOCK   145
#define OV_KEY_LEFT_SHIFT    160
#define OV_KEY_RIGHT_SHIFT   161
#define OV_KEY_LEFT_CONTROL  162
#define OV_KEY_RIGHT_CONTROL 163
#define OV_KEY_LEFT_ALT      164
#define OV_KEY_RIGHT_ALT     165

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
/* The functions of the engine API table, slots 0..150 in slot order: X(slot, return type, name,
 * (parameters)). The table type below is made from this list, and the engine builds and checks its
 * table from the same list. */
#define OV_ENGINE_API_FUNCTIONS(X) \
    /* Log and console */ \
    X(0, int, Log, (const char* format, ...)) /* INFO line; printf-style */ \
    X(1, int, LogLevel, (int32_t level, const char* format, ...)) /* line at OV_LOG_... level */ \
    X(2, int, ShowPopup, (int32_t level, const char* format, ...)) /* developer-mode popup */ \
    X(3, void, AddConsoleCommand, (const char* name, const char* help)) /* console autocomplete */ \
    \
    /* Time */ \
    X(4, void, Sleep, (uint32_t milliseconds)) \
    X(5, int32_t, GetMilliseconds, (void)) /* since engine start */ \
    X(6, int64_t, GetTime, (void)) /* seconds since 1970 */ \
    X(7, ovDateTime*, GetDateTimeFromTime, (ovDateTime* out, int32_t seconds)) /* local time */ \
    X(8, ovDateTime*, GetLocalDateTime, (ovDateTime* out)) /* now, local time */ \
    \
    /* Mutexes and threads */ \
    X(9, ovMutex*, CreateMutex, (const char* name)) /* re-entrant */ \
    X(10, void, DestroyMutex, (ovMutex* mutex)) \
    X(11, void, LockMutex, (ovMutex* mutex)) \
    X(12, void, UnlockMutex, (ovMutex* mutex)) \
    /* starts a named thread; flags must be 0. Threads should poll the quit byte and end. */ \
    X(13, ovThreadHandle, CreateThread, (const char* name, ovThreadFunction function, void* argument, \
        int32_t flags)) \
    X(14, uint32_t, GetCurrentThreadId, (void)) \
    X(15, bool, IsMainThread, (void)) \
    X(16, void, LockMainLoop, (void)) /* hold off the frame from another thread */ \
    X(17, void, UnlockMainLoop, (void)) \
    X(18, bool, HasMainLoopAccess, (void)) \
    \
    /* Fonts and cursor */ \
    X(19, ovFont*, GetFont, (const char* name)) /* counts one reference per font in total */ \
    X(20, ovFont*, LoadFont, (const char* name)) /* counts a reference per call */ \
    X(21, bool, RecreateFontAtlas, (ovFont* font)) \
    X(22, void, ReleaseFont, (ovFont* font)) \
    X(23, bool, SaveFont, (ovFont* font, const char* path)) /* writes an .mft file */ \
    X(24, void, SetCursor, (const char* name)) /* "NULL" hides the cursor */ \
    \
    /* Program control and configuration */ \
    X(25, void, Quit, (void)) /* ends the main loop */ \
    X(26, bool, IsQuitting, (void)) \
    X(27, bool, HasFeature, (const char* feature)) /* feature token of the configuration */ \
    X(28, const char*, GetProductValue, (const char* key)) /* prog.xml value or null */ \
    X(29, bool, ReinitializeWithParameters, (ovParameters parameters)) /* display change */ \
    X(30, const char*, Command, (const char* command, const char* argument)) /* string command */ \
    \
    /* Files and search paths */ \
    X(31, bool, CreateDirectory, (const char* path)) \
    X(32, bool, RemoveDirectory, (const char* path, bool with_files)) \
    X(33, void, AddSearchPath, (const char* path, bool in_front)) /* res://, ugc:// or docs:// */ \
    X(34, void, RemoveSearchPath, (const char* path)) \
    X(35, const char*, GetSearchPath, (int32_t index)) /* null out of range */ \
    X(36, int32_t, GetSearchPathCount, (void)) \
    X(37, bool, DeleteFile, (const char* path)) \
    X(38, ovFileHandle*, OpenFile, (const char* name, const char* mode)) /* "r", "w" or "a" */ \
    X(39, void, CloseFile, (ovFileHandle* file)) \
    X(40, int32_t, ReadFile, (void* buffer, int32_t bytes, ovFileHandle* file)) \
    X(41, int32_t, WriteFile, (const void* buffer, int32_t bytes, ovFileHandle* file)) \
    X(42, void, FlushFile, (ovFileHandle* file)) \
    X(43, int32_t, TellFile, (ovFileHandle* file)) \
    X(44, bool, SeekFile, (ovFileHandle* file, int32_t offset, int32_t origin)) /* OV_SEEK_... */ \
    X(45, int32_t, ReadFileByte, (ovFileHandle* file)) /* 0..255, 0 at the end */ \
    /* 46, 47: transfer size x count bytes; the result is in bytes, not elements. */ \
    X(46, int32_t, ReadFileElements, (void* buffer, int32_t size, int32_t count, ovFileHandle* file)) \
    X(47, int32_t, WriteFileElements, (const void* buffer, int32_t size, int32_t count, ovFileHandle* file)) \
    /* files in a res://, docs:// or relative folder matching ";"-separated patterns; never null. */ \
    X(48, ovFileList*, OVFS_FindFiles, (const char* directory, const char* patterns, bool recursive)) \
    X(49, void, FreeDirectoryList, (ovFileList* list)) \
    \
    /* HTTP. The out buffers (may be null) always receive a new buffer to release. The request gives up \
     * with OV_HTTP_ERROR_CANCELLED when *cancel (may be null) becomes 1. */ \
    X(50, int32_t, HttpRequest, (int32_t method, const char* url, const char* content_type, \
        const void* body, int32_t body_length, ovDataBuffer** out_data, \
        const volatile int32_t* cancel)) /* HTTP status or < 0 */ \
    X(51, int32_t, HttpRequestWithHeaders, (int32_t method, const char* url, const char* headers, \
        int32_t headers_length, const void* body, int32_t body_length, ovDataBuffer** out_header, \
        ovDataBuffer** out_data, const volatile int32_t* cancel)) \
    X(52, ovDataBuffer*, CreateDataBuffer, (int32_t size)) \
    X(53, void, ReleaseDataBuffer, (ovDataBuffer* buffer)) \
    \
    /* Memory */ \
    X(54, void*, Malloc, (size_t bytes)) \
    X(55, void, Free, (void* pointer)) \
    \
    /* Events and input */ \
    X(56, void, PostEvent, (const ovEvent* event)) /* delivered next frame */ \
    X(57, void, InitEvent, (ovEvent* event, int32_t type)) /* zeroes it and sets the type */ \
    X(58, int32_t, GetKeyState, (int32_t code)) /* OV_KEY_STATE_... bits */ \
    X(59, void, SetKeyState, (int32_t code, int32_t state)) \
    X(60, float, GetAxisValue, (int32_t code)) \
    X(61, void, SetAxisValue, (int32_t code, float value)) /* e.g. gamepad vibration */ \
    \
    /* Sounds, channels and music */ \
    X(62, ovSound*, GetSound, (const char* name)) /* same as GetSoundEx(.., 4) */ \
    X(63, ovSound*, GetSoundEx, (const char* name, int32_t mode)) /* OV_SOUND_... */ \
    X(64, ovSound*, LoadSound, (const char* name)) /* counts a reference */ \
    X(65, void, ReleaseSound, (ovSound* sound)) \
    X(66, void, SetSoundVolume, (float volume)) /* master volume 0..1 */ \
    X(67, ovChannel, PlaySound, (ovSound* sound, float volume, float pan, float pitch)) \
    /* starts after delay_seconds (at most 15). */ \
    X(68, ovChannel, PlaySoundEx, (ovSound* sound, float volume, float pan, float pitch, bool looping, \
        float delay_seconds)) \
    X(69, void, StopChannel, (ovChannel channel)) \
    X(70, void, SetChannelPan, (ovChannel channel, float pan)) /* -1..1 */ \
    X(71, void, SetChannelVolume, (ovChannel channel, float volume)) /* 0..1 */ \
    X(72, void, SetChannelPaused, (ovChannel channel, bool paused)) \
    X(73, void, SetChannelLooping, (ovChannel channel, bool looping)) \
    X(74, void, SetChannelPitch, (ovChannel channel, float pitch)) /* 1 = normal speed */ \
    X(75, bool, IsChannelPlaying, (ovChannel channel)) \
    X(76, ovSound*, GetChannelSound, (ovChannel channel)) /* null when not playing */ \
    X(77, void, SlideChannelVolume, (ovChannel channel, float volume, float seconds)) \
    X(78, void, FadeOutChannel, (ovChannel channel, float seconds)) /* then stops it */ \
    X(79, void, PlayMusic, (ovSound* sound, float volume, float fade_in_seconds)) \
    X(80, void, StopMusic, (float fade_out_seconds)) \
    X(81, void, PauseMusic, (bool paused)) \
    X(82, void, SetMusicLooping, (bool looping)) /* deprecated, always loops */ \
    X(83, ovSound*, GetCurrentMusic, (void)) \
    X(84, void, SlideMusicVolume, (float volume, float seconds)) \
    \
    /* Transform stacks (32 entries each). World and "plain" transforms are the same stack. */ \
    X(85, void, PushTransform, (const float* matrix)) /* top := top x matrix; null: identity */ \
    X(86, void, PopTransform, (void)) \
    X(87, float*, GetTransform, (float* out_matrix)) /* world top or identity */ \
    X(88, void, PushWorldTransform, (const float* matrix)) /* same as 85 */ \
    X(89, void, PopWorldTransform, (void)) /* same as 86 */ \
    X(90, float*, GetWorldTransform, (float* out_matrix)) /* same as 87 */ \
    X(91, void, PushViewTransform, (const float* matrix)) /* stored as given; null: identity */ \
    X(92, void, PopViewTransform, (void)) \
    X(93, float*, GetViewTransform, (float* out_matrix)) \
    X(94, void, PushProjectionTransform, (const float* matrix)) /* null: default projection */ \
    X(95, void, PopProjectionTransform, (void)) \
    X(96, float*, GetProjectionTransform, (float* out_matrix)) \
    \
    /* Bitmaps */ \
    X(97, ovBitmap*, GetBitmap, (const char* name)) /* cache mode OV_CACHE_GPU */ \
    X(98, ovBitmap*, GetBitmapEx, (const char* name, int32_t cache_mode)) \
    X(99, ovBitmap*, LoadBitmap, (const char* name, int32_t cache_mode)) /* counts a reference */ \
    X(100, void, ReleaseBitmap, (ovBitmap* bitmap)) \
    X(101, bool, SaveBitmap, (ovBitmap* bitmap, const char* path, int32_t quality)) /* png, jpg */ \
    X(102, void, RefreshBitmap, (ovBitmap* bitmap)) /* re-upload or read back */ \
    X(103, void, ResizeBitmap, (ovBitmap* bitmap, int32_t width, int32_t height)) \
    X(104, void, SetBitmapCacheMode, (ovBitmap* bitmap, int32_t cache_mode)) \
    X(105, ovBitmap*, CreateBitmap, (const char* name, int32_t width, int32_t height, \
        int32_t type)) /* OV_BITMAP_... */ \
    X(106, void, SetBitmapFrame, (ovBitmap* sequence, int32_t frame)) \
    \
    /* Drawing state, scissor and render targets */ \
    X(107, void, Clear, (float red, float green, float blue)) /* current target */ \
    X(108, bool, SetScissorRectangle, (int32_t x, int32_t y, int32_t width, int32_t height)) \
    X(109, void, ResetScissorRectangle, (void)) \
    /* intersects with the current top. */ \
    X(110, void, PushScissorRectangle, (int32_t x, int32_t y, int32_t width, int32_t height)) \
    X(111, void, PopScissorRectangle, (void)) \
    X(112, void, PushRenderTarget, (ovBitmap* color)) /* null: the frame buffer */ \
    X(113, void, PushRenderTargetEx, (ovBitmap* color, ovBitmap* depth)) \
    X(114, void, PopRenderTarget, (void)) \
    X(115, ovBitmap*, GetRenderTarget, (void)) /* null for the frame buffer */ \
    /* draw only this pixel rectangle of the bitmap's texture. */ \
    X(116, void, SetBitmapSubRectangle, (ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, \
        int32_t height)) \
    X(117, void, SetBlendMode, (int32_t mode)) /* OV_BLEND_... */ \
    X(118, int32_t, GetBlendMode, (void)) \
    X(119, void, SetTextureFilter, (int32_t filter)) /* OV_FILTER_..., stage 0 */ \
    X(120, int32_t, GetTextureFilter, (void)) \
    X(121, void, SetColor, (const float* red, const float* green, const float* blue)) \
    X(122, float*, GetColor, (float* out_rgba)) /* 4 floats */ \
    X(123, void, SetAlpha, (const float* alpha)) /* clamped to 0..1 */ \
    X(124, float, GetAlpha, (void)) \
    \
    /* Text and drawing */ \
    X(125, void, SetTextAlignment, (int32_t flags)) /* OV_ALIGN_... */ \
    X(126, void, SetTextWrapWidth, (const float* width)) /* below 0.1: no wrapping */ \
    X(127, void, SetTextScale, (const float* x_scale, const float* y_scale, const float* angle)) \
    X(128, void, DrawBitmap, (ovBitmap* bitmap, const float* x, const float* y)) /* top-left */ \
    /* centred at (x, y); angle in radians. */ \
    X(129, void, DrawBitmapRotatedScaled, (ovBitmap* bitmap, const float* x, const float* y, \
        const float* angle, const float* scale)) \
    /* textured band from a to b (2 floats each); colours are 4 floats each. */ \
    X(130, void, DrawBitmapLine, (ovBitmap* bitmap, const float* a, const float* b, float width_a, \
        float width_b, const float* color_a, const float* color_b)) \
    /* the source rectangle is in bitmap pixels. */ \
    X(131, void, DrawBitmapSection, (ovBitmap* bitmap, const float* x, const float* y, const float* left, \
        const float* top, const float* right, const float* bottom)) \
    /* returns the widest line's width in font pixels. */ \
    X(132, float, DrawText, (ovFont* font, float x, float y, const char* format, ...)) \
    X(133, void, DrawRectangle, (const float* x, const float* y, const float* width, \
        const float* height)) /* filled, current colour */ \
    X(134, void, DrawLine, (const float* x0, const float* y0, const float* x1, const float* y1)) \
    X(135, void, DrawLineEx, (const ovLineVertices* line)) \
    X(136, void, DrawBitmapQuad, (ovBitmap* bitmap, const ovQuadVertices* quad)) /* bitmap may be null */ \
    /* indexed triangle list, at most 16384 vertices and indices. */ \
    X(137, void, DrawTriangles, (ovBitmap* bitmap, const ovVertex* vertices, int32_t vertex_count, \
        const uint16_t* indices, int32_t index_count)) \
    /* null outputs are skipped. */ \
    X(138, void, GetTextSize, (ovFont* font, float* out_width, float* out_height, const char* format, ...)) \
    X(139, float, GetTextWidth, (ovFont* font, const char* format, ...)) \
    X(140, float, GetTextHeight, (ovFont* font, const char* format, ...)) \
    \
    /* Depth and render states */ \
    /* near plane, default draw depth, far plane. */ \
    X(141, void, SetProjectionParameters, (float near_plane, float depth, float far_plane)) \
    X(142, void, SetDrawDepth, (const float* depth)) \
    X(143, float, GetDrawDepth, (void)) \
    X(144, void, ClearDepth, (float depth)) /* needs depth write on */ \
    X(145, void, SetRenderStateb, (int32_t state, bool value)) /* OV_RENDER_STATE_... */ \
    X(146, bool, GetRenderStateb, (int32_t state)) \
    X(147, void, SetRenderStatef, (int32_t state, float value)) /* no float state exists */ \
    X(148, float, GetRenderStatef, (int32_t state)) \
    X(149, void, SetRenderStatei, (int32_t state, int32_t value)) \
    X(150, int32_t, GetRenderStatei, (int32_t state))

typedef struct ovEngineAPI {
#define OV_API_TABLE_MEMBER(slot, result, name, parameters) result(OV_CALL* name) parameters;
    OV_ENGINE_API_FUNCTIONS(OV_API_TABLE_MEMBER)
#undef OV_API_TABLE_MEMBER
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

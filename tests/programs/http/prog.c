/* Drives the HTTP client, the "http://" file opener, a bitmap and a sound named by a URL against the test
 * server (its port in ORVEK_TEST_HTTP_PORT; the opener's names use port 80), logging every result.
 * A worker thread waits on a stalled response until update sets its cancel flag. The program quits
 * once the worker is done and the downloaded bitmap was drawn for a few frames. Built against
 * orvek.h alone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orvek.h"

/* init runs every HTTP and file case in order and logs each one, then loads a bitmap and a sound
   by URL and starts the worker thread. Frames counted in draw drive both ends: update raises
   worker_cancel from the third frame, and draw quits from the eighth once the worker has set
   worker_done. base is built once in init from the port variable and prefixes every URL on the
   test port. The two volatile flags are the only state shared across threads. */
static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static char base[64];
static ovBitmap* square;
static ovSound* tone;
static volatile int32_t worker_cancel;
static volatile int worker_done;
static int frames;

/* The line of a text that starts with prefix (up to its line end), or "-". */
static void line_of(const ovDataBuffer* buffer, const char* prefix, char* out, size_t size) {
    /* A NULL buffer or NULL data is searched as empty text and gives "-". */
    const char* text = buffer && buffer->data ? (const char*)buffer->data : "";
    int32_t length = buffer ? buffer->size : 0;
    size_t prefix_length = strlen(prefix);
    int32_t i;
    snprintf(out, size, "-");
    for (i = 0; i < length; ++i) {
        /* A match must begin the text or follow a '\n', and it must fit within size. The search
           never reads past size, so the data need not be NUL-terminated. For "GET /a
           HTTP/1.1\r\nHost: x" and the prefix "Host:" the result is "Host: x". */
        if ((i == 0 || text[i - 1] == '\n') && i + (int32_t)prefix_length <= length &&
            memcmp(text + i, prefix, prefix_length) == 0) {
            int32_t end = i;
            while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
            snprintf(out, size, "%.*s", (int)(end - i), text + i);
            return;
        }
    }
}

static void request(const char* label, int32_t method, const char* url, const char* show_line,
                    const volatile int32_t* cancel) {
    ovDataBuffer* data = NULL;
    char line[256];
    int32_t result = ov->HttpRequest(method, url, NULL, NULL, 0, &data, cancel);
    if (show_line) {
        line_of(data, show_line, line, sizeof line);
    } else {
        /* Without a prefix the whole body is logged, cut to 255 characters by the line buffer. */
        snprintf(line, sizeof line, "%.*s", data ? (int)data->size : 0, data && data->data ? (char*)data->data : "");
    }
    ov->Log("http-prog: %s %d [%s]", label, (int)result, line);
    ov->ReleaseDataBuffer(data);
}

static void api_cases(void) {
    char url[512];
    /* Already set, so the "cancelled" request is made with its cancel flag raised from the start. */
    int32_t cancel = 1;
    snprintf(url, sizeof url, "https://127.0.0.1%s/x?echo=1", base + 16);
    request("secure", OV_HTTP_GET, url, "GET", NULL);
    snprintf(url, sizeof url, "%s/a/b?echo=1&c=1", base);
    request("request-line", OV_HTTP_GET, url, "GET", NULL);
    request("host", OV_HTTP_GET, url, "Host:", NULL);
    request("user-agent", OV_HTTP_GET, url, "User-Agent:", NULL);
    request("root", OV_HTTP_GET, base, NULL, NULL);
    snprintf(url, sizeof url, "%s/r?status=302&location=http%%3A//localhost%%3A%s/moved%%3Fecho%%3D1", base,
             getenv("ORVEK_TEST_HTTP_PORT"));
    request("redirect", OV_HTTP_GET, url, "Host:", NULL);
    snprintf(url, sizeof url, "%s/t?status=404&body=gone", base);
    request("not-found", OV_HTTP_GET, url, NULL, NULL);
    snprintf(url, sizeof url, "%s/t?length=none&body=abc", base);
    request("no-length", OV_HTTP_GET, url, NULL, NULL);
    snprintf(url, sizeof url, "%s/t?length=10&body=abc", base);
    request("short", OV_HTTP_GET, url, NULL, NULL);
    snprintf(url, sizeof url, "%s/t?status=204&length=5&body=", base);
    request("no-content", OV_HTTP_GET, url, NULL, NULL);
    snprintf(url, sizeof url, "%s/t?length=5&body=12345", base);
    request("head", OV_HTTP_HEAD, url, NULL, NULL);
    snprintf(url, sizeof url, "%s/t?echo=1", base);
    request("cancelled", OV_HTTP_GET, url, NULL, &cancel);
    request("control", OV_HTTP_GET, "http://127.0.0.1/x\r\nX: 1", NULL, NULL);
    /* 99999 is above the largest TCP port, 65535. */
    request("port", OV_HTTP_GET, "http://127.0.0.1:99999/x", NULL, NULL);
    snprintf(url, sizeof url, "%s/s?stall=body", base);
    request("stalled", OV_HTTP_GET, url, NULL, NULL);
}

static void read_file(const char* label, const char* name, const char* mode) {
    ovFileHandle* file = ov->OpenFile(name, mode);
    char text[128] = "";
    if (!file) {
        ov->Log("http-prog: %s none", label);
        return;
    }
    /* At most 127 bytes are read, and the zero-filled array keeps the text terminated. */
    ov->ReadFile(text, file->size < 127 ? file->size : 127, file);
    ov->CloseFile(file);
    text[strcspn(text, "\n")] = 0;
    ov->Log("http-prog: %s [%s]", label, text);
}

static void file_cases(void) {
    char long_name[300];
    ovFileHandle* empty;
    read_file("file-first", "http://127.0.0.1/http/hello.txt", "rb");
    read_file("file-second", "http://127.0.0.1/http/hello.txt", "rb");
    read_file("file-write", "http://127.0.0.1/http/hello.txt", "wb");
    read_file("file-missing", "http://127.0.0.1/http/missing.txt", "rb");
    /* "%0235d" of 0 writes 235 zeros, so the name is 17 + 235 = 252 characters. */
    snprintf(long_name, sizeof long_name, "http://127.0.0.1/%0235d", 0);
    read_file("file-long", long_name, "rb");
    /* The cache names used here are the URLs with each ':' and '/' written as '_'. An empty file
       is left under the name that matches the URL read next. */
    empty = ov->OpenFile("cache://http___127.0.0.1_http_again.txt", "wb");
    ov->CloseFile(empty);
    read_file("file-empty-cache", "http://127.0.0.1/http/again.txt", "rb");
}

static void OV_CALL worker(void* argument) {
    char url[128];
    (void)argument;
    snprintf(url, sizeof url, "%s/s?stall=header", base);
    /* Passes worker_cancel itself, so the flag that update raises later reaches this waiting
       request. */
    request("cancelled-while-waiting", OV_HTTP_GET, url, NULL, &worker_cancel);
    worker_done = 1;
}

static bool OV_CALL init(void) {
    char url[128];
    ov = program->ov;
    /* The cache folder lasts across runs: start without the files this run downloads. */
    ov->DeleteFile("cache://http___127.0.0.1_http_hello.txt");
    ov->DeleteFile("cache://http___127.0.0.1_http_again.txt");
    ov->DeleteFile("cache://http___127.0.0.1_http_tone.ogg");
    snprintf(base, sizeof base, "http://127.0.0.1:%s", getenv("ORVEK_TEST_HTTP_PORT"));
    api_cases();
    file_cases();
    snprintf(url, sizeof url, "%s/http/square.png", base);
    square = ov->GetBitmap(url);
    if (square) ov->Log("http-prog: bitmap %dx%d state %d", (int)square->width, (int)square->height, (int)square->state);
    tone = ov->GetSound("http://127.0.0.1/http/tone");
    if (tone && tone->file_name) ov->Log("http-prog: sound '%s' %.1f s", tone->file_name, tone->duration);
    ov->CreateThread("http-worker", worker, NULL, 0);
    return true;
}

static void OV_CALL shutdown(void) {
    ov->Log("http-prog: shutdown");
}

static void OV_CALL update(float time_step) {
    (void)time_step;
    /* Checking the flag first makes the cancel and its log happen only once. */
    if (frames >= 3 && !worker_cancel) {
        worker_cancel = 1;
        ov->Log("http-prog: cancelling the worker");
    }
}

static void OV_CALL draw(float time_step) {
    float x = 400.0f, y = 300.0f, angle = 0.0f, scale = 50.0f;
    (void)time_step;
    ov->Clear(0.0f, 0.0f, 0.0f);
    if (square) ov->DrawBitmapRotatedScaled(square, &x, &y, &angle, &scale);
    /* Quits at the eighth frame, or at any later frame once the worker is done, so a slow worker
       only prolongs the drawing. */
    if (++frames >= 8 && worker_done) ov->Quit();
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->shutdown = shutdown;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

/* The Orvek demo game. It draws text (with colour and image tags, and letters from the fallback
 * font), rectangles, lines, sprites from its PNG images (the gem comes from the data-core package,
 * the ship is a loose file) and a render target drawn back as sprites, with a many-sprites mode
 * (key M) for measuring; reports its frame rate once a second; plays a click and spawns a spinning
 * ship where the player clicks (the clicks of a run go to the local high-score table, whose top five it
 * shows); loops music and cross-fades to the other track on key T; and quits on Escape or when the
 * window is closed. The developer console (key "`", set in developer.xml) offers the commands
 * "sprites", "ships" and "music". Built against orvek.h alone, as every game is. */
#include <string.h>

#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static float seconds;
static int frames;
static ovBitmap* target;   /* a 64 x 64 render target, repainted every frame */
static ovBitmap* ship;     /* images/ship.png, a loose file */
static ovBitmap* gem;      /* images/gem.png, inside res/data-core.pak */
static int many_sprites;   /* sprites drawn per frame in the measuring mode; 0 when off */
static float spin;
static ovSound* click;     /* sounds/click.wav */
static ovSound* music[2];  /* sounds/music-a.ogg, sounds/music-b.ogg */
static int track;
static int frames_total;
static float spawned[64][2];  /* where the player clicked: a ship appears there */
static int spawn_count;
static int next_spawn;        /* the oldest sprite makes room once all 64 exist */
static ovFont* title_font; /* 8-bit font with a colour gradient, from fonts/title.mft */
static ovFont* ui_font;    /* UTF-8 font; letters it lacks come from fonts/global.ttf */
static ovScore best[5];    /* the local high-score table (feature LOCAL_LEADERBOARDS): clicks per run */
static int best_count;
static int clicks;

static bool OV_CALL demo_init(void) {
    ov = program->ov; /* the engine stores its table in the descriptor after loading */
    ov->Log("Demo: started.");
    target = ov->CreateBitmap("demo_target", 64, 64, OV_BITMAP_RENDER_TARGET);
    ship = ov->GetBitmap("images/ship.png");
    gem = ov->GetBitmap("images/gem.png");
    title_font = ov->GetFont("fonts/title.mft");
    ui_font = ov->GetFont("fonts/ui.mft");
    click = ov->GetSound("sounds/click");
    music[0] = ov->GetSound("sounds/music-a");
    music[1] = ov->GetSound("sounds/music-b");
    ov->PlayMusic(music[track], 0.6f, 1.0f);
    ov->AddConsoleCommand("sprites", "Toggles the 10 000 extra sprites (key M).");
    ov->AddConsoleCommand("ships", "Spawns a ring of twelve ships around the centre.");
    ov->AddConsoleCommand("music", "Cross-fades to the other music track (key T).");
    ov->Leaderboards->RequestScores(1, 5, 0, "clicks"); /* answered by an OV_EVENT_LEADERBOARD_RESULT */
    return true;
}

static void OV_CALL demo_shutdown(void) {
    if (clicks > 0) {
        ovScore score;
        memset(&score, 0, sizeof score);
        score.points = clicks;
        ov->Leaderboards->SubmitScore(score, "clicks");
    }
    ov->StopMusic(0.0f);
    ov->ReleaseSound(click);
    ov->ReleaseSound(music[0]);
    ov->ReleaseSound(music[1]);
    ov->ReleaseFont(title_font);
    ov->ReleaseFont(ui_font);
    ov->ReleaseBitmap(ship);
    ov->ReleaseBitmap(gem);
    ov->Log("Demo: finished.");
}

static void OV_CALL demo_update(float time_step) {
    seconds += time_step;
    if (seconds >= 1.0f) {
        ov->Log("Demo: %d frames per second.", frames);
        seconds -= 1.0f;
        frames = 0;
    }
}

static void draw_rectangle(float x, float y, float w, float h) { ov->DrawRectangle(&x, &y, &w, &h); }
static void draw_line(float x0, float y0, float x1, float y1) { ov->DrawLine(&x0, &y0, &x1, &y1); }
static void set_color(float r, float g, float b) { ov->SetColor(&r, &g, &b); }

static void paint_target(void) {
    float half = 0.5f, one = 1.0f;
    if (!target) return;
    ov->PushRenderTarget(target);
    ov->Clear(0.1f, 0.1f, 0.3f);
    set_color(1.0f, 0.8f, 0.2f);
    draw_rectangle(8.0f, 8.0f, 48.0f, 48.0f);
    set_color(1.0f, 1.0f, 1.0f);
    ov->SetAlpha(&half);
    /* A cross through the centre: a line along the diagonal would run exactly where the sprite's
     * two triangles meet and look like a seam. */
    draw_line(0.0f, 32.0f, 64.0f, 32.0f);
    draw_line(32.0f, 0.0f, 32.0f, 64.0f);
    ov->SetAlpha(&one);
    ov->PopRenderTarget();
}

static void draw_text(void) {
    float white = 1.0f, no_wrap = 0.0f;
    int i;
    ++frames_total;
    ov->SetColor(&white, &white, &white);
    ov->SetAlpha(&white);
    ov->SetTextWrapWidth(&no_wrap); /* below 0.1: no wrapping */
    ov->SetTextAlignment(OV_ALIGN_HCENTER);
    ov->DrawText(title_font, 760.0f, 40.0f, "Orvek Demo");
    ov->SetTextAlignment(OV_ALIGN_LEFT);
    ov->DrawText(ui_font, 580.0f, 150.0f, "Frames: %d", frames_total);
    /* Greek, Cyrillic and Latin-1 letters the UTF-8 font lacks: drawn from the fallback font. */
    ov->DrawText(ui_font, 580.0f, 190.0f, "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC, "
                                          "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB0, "
                                          "\xC3\x86r\xC3\xB8sk\xC3\xB8""bing");
    ov->DrawText(ui_font, 580.0f, 230.0f, "|ff4040|Red |40ff40|green |4080ff|blue |ffffff|and a star "
                                          "|i 'fonts/star' scale=1| here");
    ov->DrawText(ui_font, 40.0f, 480.0f, "Most clicks:");
    for (i = 0; i < best_count; ++i) {
        ov->DrawText(ui_font, 40.0f, 508.0f + 26.0f * (float)i, "%d. %d  (%s)", best[i].rank, best[i].points,
                     best[i].player_name);
    }
    ov->SetColor(&white, &white, &white);
    ov->SetAlpha(&white);
}

static void OV_CALL demo_draw(float time_step) {
    int i;
    float x, y, scale = 1.0f, big;
    spin += time_step;
    ++frames;
    paint_target();
    ov->Clear(0.05f, 0.05f, 0.08f);
    for (i = 0; i < 8; ++i) {
        set_color(0.2f + 0.1f * (float)i, 0.4f, 1.0f - 0.1f * (float)i);
        draw_rectangle(40.0f + 60.0f * (float)i, 40.0f, 50.0f, 50.0f);
    }
    set_color(1.0f, 1.0f, 1.0f);
    for (i = 0; i <= 16; ++i) draw_line(40.0f, 120.0f + 10.0f * (float)i, 520.0f, 280.0f - 10.0f * (float)i);
    if (target) {
        x = 200.0f;
        y = 400.0f;
        ov->DrawBitmap(target, &x, &y);
        x = 400.0f;
        ov->DrawBitmapRotatedScaled(target, &x, &y, &spin, &scale);
    }
    for (i = 0; gem && i < 8; ++i) {
        x = 580.0f + 40.0f * (float)i;
        y = 320.0f;
        ov->DrawBitmap(gem, &x, &y);
    }
    for (i = 0; gem && i < many_sprites; ++i) {
        x = (float)((i * 37) % 1000);
        y = (float)((i * 53) % 616);
        ov->DrawBitmap(gem, &x, &y);
    }
    if (ship) {
        x = 760.0f;
        y = 460.0f;
        big = 3.0f;
        ov->DrawBitmapRotatedScaled(ship, &x, &y, &spin, &big);
    }
    for (i = 0; ship && i < spawn_count; ++i) {
        x = spawned[i][0];
        y = spawned[i][1];
        ov->DrawBitmapRotatedScaled(ship, &x, &y, &spin, &scale);
    }
    draw_text();
}

static void toggle_sprites(void) {
    many_sprites = many_sprites ? 0 : 10000;
    ov->Log("Demo: %d sprites per frame.", many_sprites);
}

static void switch_music(void) {
    /* The new track fades in while the old one fades out. */
    track = 1 - track;
    ov->PlayMusic(music[track], 0.6f, 1.5f);
    ov->Log("Demo: music track %d.", track);
}

static void spawn_ship(float x, float y) {
    spawned[next_spawn][0] = x;
    spawned[next_spawn][1] = y;
    next_spawn = (next_spawn + 1) % 64;
    if (spawn_count < 64) ++spawn_count;
}

static void console_command(const char* line) {
    static const float ring[12][2] = {{150, 0}, {130, 75}, {75, 130}, {0, 150}, {-75, 130}, {-130, 75},
                                      {-150, 0}, {-130, -75}, {-75, -130}, {0, -150}, {75, -130}, {130, -75}};
    int i;
    if (strcmp(line, "sprites") == 0) {
        toggle_sprites();
    } else if (strcmp(line, "ships") == 0) {
        for (i = 0; i < 12; ++i) spawn_ship(512.0f + ring[i][0], 320.0f + ring[i][1]);
        ov->Log("Demo: %d ships.", spawn_count);
    } else if (strcmp(line, "music") == 0) {
        switch_music();
    } else {
        ov->LogLevel(OV_LOG_WARNING, "Demo: unknown command '%s'.", line);
    }
}

/* Keeps the window at a size every desktop shows; the engine asks before it opens the window. */
static ovEventWord OV_CALL demo_event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3,
                                      ovEventWord w4, ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    int typing = program->parameters.console_open; /* letters typed into the console are not keys */
    (void)w5;
    if (type == OV_EVENT_KEY_DOWN && w1 == 27) ov->Quit(); /* Escape */
    if (type == OV_EVENT_KEY_DOWN && w1 == 'M' && !typing) toggle_sprites();
    if (type == OV_EVENT_KEY_DOWN && w1 == 'T' && !typing) switch_music();
    if (type == OV_EVENT_CONSOLE_COMMAND && w1) console_command((const char*)w1);
    if (type == OV_EVENT_BUTTON_DOWN && (w4 & 0xFFFF) == 510) {
        ov->Log("Demo: click at %d, %d.", (int)w2, (int)w3);
        ++clicks;
        ov->PlaySound(click, 0.8f, 0.0f, 1.0f);
        spawn_ship((float)w2, (float)w3);
    }
    if (type == OV_EVENT_LEADERBOARD_RESULT && w1 == 1 && w7) {
        best_count = w6 < 5 ? (int)w6 : 5;
        memcpy(best, (const ovScore*)w7, sizeof(ovScore) * (size_t)best_count);
    }
    if (type == OV_EVENT_PARAMETER_CHECK) {
        ovParameters* parameters = (ovParameters*)w2;
        (void)w1;
        parameters->width = 1024;
        parameters->height = 640;
        parameters->windowed = 1;
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = demo_init;
    descriptor->shutdown = demo_shutdown;
    descriptor->update = demo_update;
    descriptor->draw = demo_draw;
    descriptor->event = demo_event;
    program = descriptor;
    return true;
}

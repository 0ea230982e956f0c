/* A first game: the smallest complete Orvek program to copy and grow.
 *
 * It opens a window titled by res/prog.xml, draws a sprite the arrow keys move, a panel drawn with
 * a shader of its own, a line of text, plays a sound at the start and on Space, writes log lines,
 * and quits on Escape or when the window is closed. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program; /* filled by us, owned by the engine */
static ovEngineAPI* ov;              /* the engine's functions; valid from init on */

static ovBitmap* player;   /* images/player.png */
static ovFont* font;       /* fonts/text.mft (made from fonts/text.mft.xml when it is missing) */
static ovSound* beep;      /* sounds/beep.wav: sounds are named without their extension */
static ovShader* panel;    /* shaders/panel.xml */
static float player_x = 300.0f, player_y = 220.0f;

#define PLAYER_SPEED 240.0f /* pixels per second */
#define SCREEN_WIDTH 640
#define SCREEN_HEIGHT 480

static bool OV_CALL game_init(void) {
    ov = program->ov; /* the engine stores its table in the descriptor before calling init */
    ov->Log("Game: started.");
    player = ov->GetBitmap("images/player.png");
    font = ov->GetFont("fonts/text.mft");
    beep = ov->GetSound("sounds/beep");
    panel = ov->Shader->GetShader("shaders/panel.xml");
    /* A file that is not there is named in the log with the places searched; the game goes on and
     * draws nothing for it. Return false to stop the run when the game cannot start. */
    ov->PlaySound(beep, 0.8f, 0.0f, 1.0f);
    return true;
}

/* What GetBitmap, GetFont and GetSound return lives until the engine shuts down; release a
 * resource only when the game no longer needs it while it runs. */
static void OV_CALL game_shutdown(void) { ov->Log("Game: finished."); }

static int held(int32_t key) { return (ov->GetKeyState(key) & OV_KEY_STATE_DOWN) != 0; }

static void OV_CALL game_update(float time_step) {
    float step = PLAYER_SPEED * time_step;
    if (held(OV_KEY_LEFT)) player_x -= step;
    if (held(OV_KEY_RIGHT)) player_x += step;
    if (held(OV_KEY_UP)) player_y -= step;
    if (held(OV_KEY_DOWN)) player_y += step;
    /* Keep the sprite on the screen. */
    if (player_x < 0.0f) player_x = 0.0f;
    if (player_y < 0.0f) player_y = 0.0f;
    if (player_x > SCREEN_WIDTH - 64.0f) player_x = SCREEN_WIDTH - 64.0f;
    if (player_y > SCREEN_HEIGHT - 64.0f) player_y = SCREEN_HEIGHT - 64.0f;
}

static void draw_panel(void) {
    float x = 20.0f, y = 20.0f, width = 600.0f, height = 60.0f;
    float fill[4] = {0.15f, 0.3f, 0.6f, 1.0f};
    ov->Shader->SetCurrentShader(panel);
    ov->Shader->SetPixelConstant(panel, ov->Shader->GetPixelConstantIndex(panel, "fill"), 0, fill);
    ov->DrawRectangle(&x, &y, &width, &height);
    ov->Shader->SetCurrentShader(NULL);
}

static void OV_CALL game_draw(float time_step) {
    float white = 1.0f, no_wrap = 0.0f;
    (void)time_step;
    ov->Clear(0.1f, 0.1f, 0.12f);
    draw_panel();
    ov->SetColor(&white, &white, &white);
    ov->SetAlpha(&white);
    ov->DrawBitmap(player, &player_x, &player_y);
    /* Text wraps at the wrap width, which starts at 0 (a break at every chance); a value below
     * 0.1 switches wrapping off. */
    ov->SetTextWrapWidth(&no_wrap);
    ov->DrawText(font, 32.0f, 36.0f, "Arrow keys move, |ffd040|Space|ffffff| beeps, Escape quits.");
}

static ovEventWord OV_CALL game_event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3,
                                      ovEventWord w4, ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_KEY_DOWN && w1 == OV_KEY_ESCAPE) ov->Quit();
    if (type == OV_EVENT_KEY_DOWN && w1 == OV_KEY_SPACE && (w2 & 0xFF)) {
        ov->Log("Game: beep at %d, %d.", (int)player_x, (int)player_y);
        ov->PlaySound(beep, 0.8f, 0.0f, 1.0f);
    }
    if (type == OV_EVENT_PARAMETER_CHECK) {
        /* Asked before the window opens: play in a window (its size comes from res/prog.xml). */
        ovParameters* parameters = (ovParameters*)w2;
        parameters->windowed = 1;
    }
    return 0;
}

/* The one function the engine looks for in prog.dll. */
OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = game_init;
    descriptor->shutdown = game_shutdown;
    descriptor->update = game_update;
    descriptor->draw = game_draw;
    descriptor->event = game_event;
    program = descriptor;
    return true;
}

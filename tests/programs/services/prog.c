/* Reaches the online services through the engine's service sub-tables: asks the leaderboards for
 * "e2e-board" (logging every result event with its records), then submits three scores, unlocks an
 * achievement and asks for player ids and a login. Which implementation answers depends on the
 * features of the run's prog.xml (the platform module, or the local leaderboards). */
#include <string.h>

#include "orvek.h"

static ovProgramDescriptor* program;
static int updates;

static void submit(int points, int data_size, unsigned char first_byte) {
    ovScore score;
    memset(&score, 0, sizeof score);
    strcpy(score.player_name, "ignored");
    score.points = points;
    score.extra_data_size = data_size;
    if (data_size > 0) {
        int i;
        for (i = 0; i < data_size; ++i) score.extra_data[i] = (unsigned char)(first_byte + i);
    }
    program->ov->Leaderboards->SubmitScore(score, "e2e-board");
}

static bool OV_CALL init(void) {
    const ovEngineAPI* ov = program->ov;
    const char* id;
    ov->Log("services-prog: init");
    ov->Log("services-prog: request answered %d", ov->Leaderboards->RequestScores(1, 10, 0, "e2e-board"));
    submit(300, 3, 7);
    submit(100, 0, 0);
    submit(200, 188, 68); /* the last data byte is 68 + 187 = 255 */
    ov->Achievements->UnlockAchievement("FIRST_WIN", 1);
    id = ov->Leaderboards->GetPlayerId(0);
    ov->Log("services-prog: player 0 is '%s', player 4 is %s", id ? id : "(none)",
            ov->Leaderboards->GetPlayerId(4) ? "known" : "(none)");
    ov->Log("services-prog: login 1 gives %d", ov->Leaderboards->Login(1));
    return true;
}

static void OV_CALL update(float time_step) {
    if (++updates <= 3) program->ov->Log("services-prog: update %d ms", (int)(time_step * 1000.0f + 0.5f));
}

static void OV_CALL draw(float time_step) { (void)time_step; }

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    const ovScore* scores = (const ovScore*)w7;
    int i;
    (void)w2;
    if (type != OV_EVENT_LEADERBOARD_RESULT) return 0;
    program->ov->Log("services-prog: result %d category '%s' total %d scope %d count %d", (int)w1,
                     w3 ? (const char*)w3 : "", (int)w4, (int)w5, (int)w6);
    for (i = 0; scores && i < (int)w6; ++i) {
        const ovScore* s = &scores[i];
        program->ov->Log("services-prog: rank %d points %d data %d [%d %d %d]", s->rank, s->points, s->extra_data_size,
                         s->extra_data[0], s->extra_data[1], s->extra_data[2]);
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* d, int32_t version) {
    (void)version;
    program = d;
    d->interface_version = OV_INTERFACE_VERSION;
    d->init = init;
    d->update = update;
    d->draw = draw;
    d->event = event;
    return true;
}

// The frame clock: when the engine started, the last frame's tick and length and the number of
// frames run. The frame loop (core/frame.cpp) owns and writes it; the sound update and the time
// functions read it.
#pragma once

#include <cstdint>

struct ovFrameClock {
    uint32_t start_time;  // system milliseconds at start-up
    bool clock_started;   // the first frame has taken its tick
    uint32_t last_tick;
    float seconds;        // length of the last frame
    uint64_t count;       // frames run
};

extern ovFrameClock ovFrame;

// Frame milliseconds from the measured frame time: above 200 becomes 30, negative becomes 1.
int32_t OVI_FrameMilliseconds(float frame_time_seconds);

// Shared inside the TARN library: the library state, the critical section and sample data.
#pragma once

#include <cstdint>

#include "audio/tarn/tarn.h"

// Enters and leaves the library's critical section (re-entrant; nothing before the first start).
void TARN_Lock();
void TARN_Unlock();

// Writes bytes of the voice's sample into out: PCM, Vorbis or play-list data, silence after the end.
void TARN_ProduceSampleData(tarnVoice* voice, uint8_t* out, int32_t bytes);

// Vorbis decoding from a file image in memory (vorbisfile with memory callbacks).
tarnVorbisStream* TARN_OpenVorbis(const uint8_t* bytes, int32_t size);
void TARN_CloseVorbis(tarnVorbisStream* stream);
// Decodes up to bytes of 16-bit PCM; at the end a looping stream starts again. Decode errors are
// retried; the 34th error in a row ends the read. Returns the bytes written.
int32_t TARN_DecodeVorbis(tarnVorbisStream* stream, uint8_t* out, int32_t bytes, bool looping);
// Channels, rate and decoded size in bytes of an open stream; false when the size is unknown or
// does not fit.
bool TARN_VorbisFormat(tarnVorbisStream* stream, int32_t* channels, int32_t* rate, int32_t* decoded_size);

// The DirectSound result texts, composed as "%s: %s" with the failing call.
void TARN_DescribeDeviceError(const char* call, int32_t code, char* out, int32_t size);

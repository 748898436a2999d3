// Movies: the Flm movie player. One movie is open at a time; its frames are
// JPEG images decoded into the movie texture as wall-clock time passes and
// drawn over the whole screen.
//
// An Flm file is a 104-byte header (frame width, height, count and
// milliseconds per frame at words 3 to 6) followed by frame records: a u32
// size, then that many bytes of one JPEG image.
#pragma once

#include "engine/types.h"

// Open flags.
constexpr u32 kFlmFromMemory = 1;  // source is a movie image in memory
constexpr u32 kFlmLoop = 4;        // start again after the last frame

constexpr u32 kFlmHeaderBytes = 104;
constexpr u32 kFlmFrameBufferBytes = 0x40000;  // largest frame record read from a file

// Creates the movie texture and the frame buffers (once, at start-up).
bool Flm_CreateDecompressTexture(u32 width, u32 height);
// Releases the texture and the buffers.
void Flm_Release();
// Opens a movie: a file name, or with kFlmFromMemory a movie image of
// `length` bytes (the image stays the caller's).
bool Flm_Open(const void* source, u32 flags, u32 length = 0);
// Overrides the header's frame rate; 0 is refused.
bool Flm_SetFrameRate(u32 fps);
// The movie image of the last memory open (how the menus tell which
// background plays).
const u8* Flm_GetMemoryData();
// Time step: decodes the next frame when it is due. 1 when the movie ended
// (or, looping, started again), else 0.
u32 Flm_Advance();
// 3 when no movie plays, 1 when the frame could not be decoded, else 0.
i32 Flm_DecodeFrame();
// Draws the movie texture over the screen; false without texture or movie.
bool Flm_Draw();
void Flm_Stop();
// The owner of a movie image calls this before freeing it: when the player
// reads that image it stops and lets go of it.
void Flm_ForgetImage(const void* image);
// Starts the current movie again from its first frame: 0 on success, 1 on failure.
u32 Flm_Restart();
// Loads a movie file and plays it in a modal loop until it ends or the
// player skips it (Escape or the first mouse button).
bool Flm_PlayModal(const char* fileName, u32 fps, bool loop);
// True while a movie is open and not stopped.
bool Flm_IsPlaying();

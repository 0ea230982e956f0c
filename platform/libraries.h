// The dynamic libraries the engine holds open: the program's prog.dll and the renderer and sound
// modules (null when none is loaded).
#pragma once

struct ovLibraryHandles {
    void* program;
    void* renderer;
    void* sound;
};

extern ovLibraryHandles ovLibraries;

#pragma once

#include <glad/gl.h>

// While one lives, the GL calls that make, bind and fill vertex arrays and buffers do nothing,
// and every array or buffer they would make is named 0. A world built meanwhile has every block's
// box, place and faces as the game builds them, but no GL objects for the blocks: the report
// steps a world and never draws it, and the driver's objects for a million blocks would take
// gigabytes. Textures and everything else stay real. One at a time, on the GL context's thread.
class BlockBuffersOff {
public:
    BlockBuffersOff();
    ~BlockBuffersOff();
    BlockBuffersOff(const BlockBuffersOff&) = delete;
    BlockBuffersOff& operator=(const BlockBuffersOff&) = delete;

private:
    // Puts the calls held here in glad's table and keeps the ones that were there.
    void exchange();

    PFNGLGENVERTEXARRAYSPROC genVertexArrays;
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDVERTEXARRAYPROC bindVertexArray;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray;
    PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer;
};

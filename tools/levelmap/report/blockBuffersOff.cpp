/*
 * Swaps seven entries of glad's function table for functions that do nothing, and back again.
 * Constructor and destructor run the same exchange: the members hold the empty functions at first,
 * and glad's own entries for as long as the object lives.
 */
#include "blockBuffersOff.h"

#include <algorithm>
#include <utility>

namespace {
void GLAD_API_PTR nameNothing(GLsizei count, GLuint* names) {
    // A negative count writes nothing, since fill needs an end that is not before its start.
    std::fill(names, names + std::max(count, 0), 0u);
}
void GLAD_API_PTR bindNothing(GLenum, GLuint) {}
void GLAD_API_PTR bindNoArray(GLuint) {}
void GLAD_API_PTR storeNothing(GLenum, GLsizeiptr, const void*, GLenum) {}
void GLAD_API_PTR enableNothing(GLuint) {}
void GLAD_API_PTR pointNowhere(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {}
} // namespace

BlockBuffersOff::BlockBuffersOff()
    : genVertexArrays(nameNothing), genBuffers(nameNothing), bindVertexArray(bindNoArray),
      bindBuffer(bindNothing), bufferData(storeNothing), enableVertexAttribArray(enableNothing),
      vertexAttribPointer(pointNowhere) {
    // The members must hold the empty functions by now, or the swap would put unset pointers in
    // the table.
    exchange();
}

BlockBuffersOff::~BlockBuffersOff() {
    exchange();
}

void BlockBuffersOff::exchange() {
    std::swap(glad_glGenVertexArrays, genVertexArrays);
    std::swap(glad_glGenBuffers, genBuffers);
    std::swap(glad_glBindVertexArray, bindVertexArray);
    std::swap(glad_glBindBuffer, bindBuffer);
    std::swap(glad_glBufferData, bufferData);
    std::swap(glad_glEnableVertexAttribArray, enableVertexAttribArray);
    std::swap(glad_glVertexAttribPointer, vertexAttribPointer);
}

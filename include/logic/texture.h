#pragma once

#include <glad/gl.h>

// One GL 2D texture with its size and upload settings. A plain value: every copy names the
// same GL texture, so generate() on any copy changes what all of them sample.
class Texture {
public:
    GLuint ID;
    GLuint Width;
    GLuint Height;
    GLuint Internal_Format;
    GLuint Image_Format;
    // Repeat matters: tile rectangles that reach below v = 0 wrap to the sheet's bottom rows.
    GLuint Wrap_S;
    GLuint Wrap_T;
    GLuint Filter_Min;
    // Nearest keeps pixel art sharp when sheets are scaled up.
    GLuint Filter_Mag;

    // Needs a current GL context: it generates the texture name.
    Texture();

    void generate(GLuint width, GLuint height, unsigned char* data);
    void bind() const;
};

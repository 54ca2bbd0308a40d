/*
 * Wraps one OpenGL texture name: the constructor reserves it and sets defaults, generate() uploads
 * pixels using the formats, wraps and filters the fields then hold, and bind() selects it.
 */
#include "logic/texture.h"

Texture::Texture()
    : Width(0), Height(0), Internal_Format(GL_RGBA), Image_Format(GL_RGBA), Wrap_S(GL_REPEAT),
      Wrap_T(GL_REPEAT), Filter_Min(GL_LINEAR), Filter_Mag(GL_NEAREST) {
    glGenTextures(1, &ID);
}

void Texture::generate(GLuint width, GLuint height, unsigned char* data) {
    Width = width;
    Height = height;
    glBindTexture(GL_TEXTURE_2D, ID);
    glTexImage2D(GL_TEXTURE_2D, 0, Internal_Format, width, height, 0, Image_Format,
                 GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap_S);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap_T);
    // Only level 0 is uploaded, so a mipmap filter here would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter_Min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter_Mag);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::bind() const {
    glBindTexture(GL_TEXTURE_2D, ID);
}

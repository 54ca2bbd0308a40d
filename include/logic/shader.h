#pragma once

#include <glad/gl.h>
#include <glm/glm.hpp>

#include <string>

// One linked GL program. A plain value: copies name the same program, and nothing deletes it
// during a run.
class Shader {
public:
    // Zero until Compile, so a lookup of a name never loaded yields a recognisably empty program.
    GLuint ID = 0;

    Shader() {}

    Shader& Use();

    // geometrySource may be null: the program then has no geometry stage.
    void Compile(const GLchar* vertexSource, const GLchar* fragmentSource,
                 const GLchar* geometrySource);

    // With useShader false these write into whichever program is current, not necessarily this.
    void SetFloat(const GLchar* name, GLfloat value, GLboolean useShader = false);
    void SetInteger(const GLchar* name, GLint value, GLboolean useShader = false);
    void SetVector2f(const GLchar* name, GLfloat x, GLfloat y, GLboolean useShader = false);
    void SetVector2f(const GLchar* name, const glm::vec2& value, GLboolean useShader = false);
    void SetVector3f(const GLchar* name, GLfloat x, GLfloat y, GLfloat z,
                     GLboolean useShader = false);
    void SetVector3f(const GLchar* name, const glm::vec3& value, GLboolean useShader = false);
    void SetVector4f(const GLchar* name, GLfloat x, GLfloat y, GLfloat z, GLfloat w,
                     GLboolean useShader = false);
    void SetVector4f(const GLchar* name, const glm::vec4& value, GLboolean useShader = false);
    void SetMatrix4(const GLchar* name, const glm::mat4& matrix, GLboolean useShader = false);

private:
    void checkCompileErrors(GLuint object, std::string type);
};

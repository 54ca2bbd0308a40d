/*
 * Compiles GLSL sources into a GL program and sets its uniforms. Compile must run before anything
 * else, since it creates the program whose ID the other methods use. Faults are printed, not
 * returned, so a caller gets no sign that the program is unusable. Uniform setters look up the
 * location by name on each call and write to whichever program is in use.
 */
#include "logic/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <iostream>

namespace {
// GL cuts a longer log to fit, leaving 1023 characters and the terminating zero.
constexpr GLsizei infoLogSize = 1024;
const char* const reportRule = "\n -- --------------------------------------------------- -- ";

GLuint compileStage(GLenum stage, const GLchar* source) {
    GLuint shader = glCreateShader(stage);
    // The null length array tells GL that the source ends at its terminating zero.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
} // namespace

// Returns the shader itself so that calls can be chained, as in Use().ID.
Shader& Shader::Use() {
    glUseProgram(ID);
    return *this;
}

void Shader::Compile(const GLchar* vertexSource, const GLchar* fragmentSource,
                     const GLchar* geometrySource) {
    // Every stage is compiled and the program always linked, so one run reports every fault.
    GLuint vertexShader = compileStage(GL_VERTEX_SHADER, vertexSource);
    checkCompileErrors(vertexShader, "VERTEX");
    GLuint fragmentShader = compileStage(GL_FRAGMENT_SHADER, fragmentSource);
    checkCompileErrors(fragmentShader, "FRAGMENT");
    GLuint geometryShader = 0;
    if (geometrySource != nullptr) {
        geometryShader = compileStage(GL_GEOMETRY_SHADER, geometrySource);
        checkCompileErrors(geometryShader, "GEOMETRY");
    }

    // ID is overwritten even when a stage has failed or the link fails afterwards.
    ID = glCreateProgram();
    glAttachShader(ID, vertexShader);
    glAttachShader(ID, fragmentShader);
    if (geometrySource != nullptr) {
        glAttachShader(ID, geometryShader);
    }
    glLinkProgram(ID);
    checkCompileErrors(ID, "PROGRAM");

    // The stages are still attached, so GL only marks them for deletion and frees them once the
    // program is deleted.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    if (geometrySource != nullptr) {
        glDeleteShader(geometryShader);
    }
}

// Pass useShader as false just when this program is already in use; otherwise the value goes to
// another program. A name the linked program lacks gives location -1, which GL ignores without an
// error. The other setters work the same way.
void Shader::SetFloat(const GLchar* name, GLfloat value, GLboolean useShader) {
    if (useShader) {
        Use();
    }
    glUniform1f(glGetUniformLocation(ID, name), value);
}

// Also the setter for samplers, whose value is a texture unit number and not a texture ID.
void Shader::SetInteger(const GLchar* name, GLint value, GLboolean useShader) {
    if (useShader) {
        Use();
    }
    glUniform1i(glGetUniformLocation(ID, name), value);
}

void Shader::SetVector2f(const GLchar* name, GLfloat x, GLfloat y, GLboolean useShader) {
    if (useShader) {
        Use();
    }
    glUniform2f(glGetUniformLocation(ID, name), x, y);
}

void Shader::SetVector2f(const GLchar* name, const glm::vec2& value, GLboolean useShader) {
    SetVector2f(name, value.x, value.y, useShader);
}

void Shader::SetVector3f(const GLchar* name, GLfloat x, GLfloat y, GLfloat z, GLboolean useShader) {
    if (useShader) {
        Use();
    }
    glUniform3f(glGetUniformLocation(ID, name), x, y, z);
}

void Shader::SetVector3f(const GLchar* name, const glm::vec3& value, GLboolean useShader) {
    SetVector3f(name, value.x, value.y, value.z, useShader);
}

void Shader::SetVector4f(const GLchar* name, GLfloat x, GLfloat y, GLfloat z, GLfloat w,
                         GLboolean useShader) {
    if (useShader) {
        Use();
    }
    glUniform4f(glGetUniformLocation(ID, name), x, y, z, w);
}

void Shader::SetVector4f(const GLchar* name, const glm::vec4& value, GLboolean useShader) {
    SetVector4f(name, value.x, value.y, value.z, value.w, useShader);
}

void Shader::SetMatrix4(const GLchar* name, const glm::mat4& matrix, GLboolean useShader) {
    if (useShader) {
        Use();
    }
    // GL_FALSE means no transposing: glm stores matrices column by column, as GL expects.
    glUniformMatrix4fv(glGetUniformLocation(ID, name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// The type decides which query is made, so a program must come with exactly "PROGRAM"; any other
// text is treated as a shader stage and merely labels the report.
void Shader::checkCompileErrors(GLuint object, std::string type) {
    GLint success = 0;
    // Zeroed so that the report prints an empty string if GL writes no log.
    GLchar infoLog[infoLogSize] = {};
    if (type != "PROGRAM") {
        glGetShaderiv(object, GL_COMPILE_STATUS, &success);
        if (!success) {
            glGetShaderInfoLog(object, infoLogSize, nullptr, infoLog);
            std::cout << "| ERROR::SHADER: Compile-time error: Type: " << type << "\n"
                      << infoLog << reportRule << std::endl;
        }
    } else {
        glGetProgramiv(object, GL_LINK_STATUS, &success);
        if (!success) {
            glGetProgramInfoLog(object, infoLogSize, nullptr, infoLog);
            std::cout << "| ERROR::Shader: Link-time error: Type: " << type << "\n"
                      << infoLog << reportRule << std::endl;
        }
    }
}

#pragma once

#include "logic/shader.h"
#include "logic/texture.h"

#include <glad/gl.h>

#include <map>
#include <string>

// Process-wide registry of shader programs and textures by name. Loading always reads the file
// again; it never caches.
class ResourceManager {
public:
    static std::map<std::string, Shader> Shaders;
    static std::map<std::string, Texture> Textures;

    // gShaderFile may be null: no geometry stage, and no third file is opened.
    static Shader LoadShader(const GLchar* vShaderFile, const GLchar* fShaderFile,
                             const GLchar* gShaderFile, std::string name);
    // A name never loaded gives a Shader with ID 0 and adds no entry.
    static Shader GetShader(std::string name);

    // Loading under a name already present makes a new GL texture and replaces the entry; the
    // old texture stays alive for every copy still holding it.
    static Texture LoadTexture(const GLchar* file, std::string name);
    // A name never loaded gets a fresh, empty texture.
    static Texture GetTexture(std::string name);

    // Deletes every stored GL program and texture; the entries themselves stay.
    static void Clear();

private:
    ResourceManager() {}

    static Shader loadShaderFromFile(const GLchar* vShaderFile, const GLchar* fShaderFile,
                                     const GLchar* gShaderFile);
    static Texture loadTextureFromFile(const GLchar* file);
};

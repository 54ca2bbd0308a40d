/*
 * Loads shader programs and textures from files and keeps them by name in two static maps that the
 * whole program shares. The Load functions read a file, create the GL object, store it and return
 * a copy; the Get functions look it up later. Loading and Clear both need a current GL context.
 */
#include "logic/resourceManager.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iostream>
#include <sstream>

std::map<std::string, Shader> ResourceManager::Shaders;
std::map<std::string, Texture> ResourceManager::Textures;

namespace {
constexpr int rgbaChannels = 4;

// A file that cannot be opened or read still yields its (empty or partial) text, so the compile
// and link reports show what went wrong downstream; the line here says which file it was.
std::string readWholeFile(const char* path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        std::cout << "ERROR::SHADER: Failed to read shader files: \"" << path << "\"" << std::endl;
        return std::string();
    }
    std::stringstream text;
    // An empty file sets the stream's fail bit here, but str() still returns an empty string.
    text << file.rdbuf();
    return text.str();
}
} // namespace

Shader ResourceManager::LoadShader(const GLchar* vShaderFile, const GLchar* fShaderFile,
                                   const GLchar* gShaderFile, std::string name) {
    Shaders[name] = loadShaderFromFile(vShaderFile, fShaderFile, gShaderFile);
    return Shaders[name];
}

// Uses find rather than [], so asking for an unknown name returns a default Shader without adding
// an entry.
Shader ResourceManager::GetShader(std::string name) {
    auto found = Shaders.find(name);
    return found != Shaders.end() ? found->second : Shader();
}

// Loading a name again replaces the entry but does not delete the earlier texture, so objects that
// hold a copy, such as the clouds, can go on drawing with it.
Texture ResourceManager::LoadTexture(const GLchar* file, std::string name) {
    Textures[name] = loadTextureFromFile(file);
    return Textures[name];
}

Texture ResourceManager::GetTexture(std::string name) {
    // Unlike GetShader, an unknown name adds a default Texture to the map.
    return Textures[name];
}

// Has to run while the GL context still exists, so before the window is destroyed.
void ResourceManager::Clear() {
    for (auto& entry : Shaders) {
        glDeleteProgram(entry.second.ID);
    }
    for (auto& entry : Textures) {
        glDeleteTextures(1, &entry.second.ID);
    }
}

Shader ResourceManager::loadShaderFromFile(const GLchar* vShaderFile, const GLchar* fShaderFile,
                                           const GLchar* gShaderFile) {
    std::string vertexCode = readWholeFile(vShaderFile);
    std::string fragmentCode = readWholeFile(fShaderFile);
    std::string geometryCode;
    // A null path means no geometry stage. A path that cannot be read still counts as one, with
    // empty source, so the compile report shows it.
    if (gShaderFile != nullptr) {
        geometryCode = readWholeFile(gShaderFile);
    }
    Shader shader;
    shader.Compile(vertexCode.c_str(), fragmentCode.c_str(),
                   gShaderFile != nullptr ? geometryCode.c_str() : nullptr);
    return shader;
}

Texture ResourceManager::loadTextureFromFile(const GLchar* file) {
    Texture texture;
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    // Asking for four channels makes the decoder convert every image to RGBA; fileChannels just
    // receives what the file held.
    unsigned char* pixels = stbi_load(file, &width, &height, &fileChannels, rgbaChannels);
    if (pixels == nullptr) {
        std::cout << "Failed to load texture \"" << file << "\": " << stbi_failure_reason()
                  << std::endl;
        return texture;
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (width > maxTextureSize || height > maxTextureSize) {
        std::cout << "Failed to load texture \"" << file << "\": " << width << " x " << height
                  << " exceeds the largest texture this GL allows (" << maxTextureSize << ")"
                  << std::endl;
    } else {
        texture.generate(width, height, pixels);
    }
    // Reached whether or not the image was too large, so the decoded pixels are freed on both
    // paths.
    stbi_image_free(pixels);
    return texture;
}

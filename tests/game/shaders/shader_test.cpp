/*
 * Compiles small GLSL programs through Shader and checks both the report written to std::cout and
 * the program state kept by GL. The sources come as a valid and a broken version of each stage, so
 * a test can choose which stages fail. Reports are checked by counting fixed phrases, and uniform
 * writes by reading the value back from a particular program.
 */
#include "logic/shader.h"

#include "glContext.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {
const char* const validVertex = R"glsl(#version 330 core
layout (location = 0) in vec4 vertex;
void main() { gl_Position = vec4(vertex.xy, 0.0, 1.0); })glsl";
const char* const brokenVertex = R"glsl(#version 330 core
void main() { gl_Position = vec4(0.0 })glsl";
const char* const validFragment = R"glsl(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0); })glsl";
// The syntax is sound here; the error is the use of an undeclared name.
const char* const brokenFragment = R"glsl(#version 330 core
void main() { undefinedThing = 1; })glsl";
// Closes each error block, so counting it counts the blocks whatever the driver's own message
// says.
const char* const reportRule = "\n -- --------------------------------------------------- -- \n";

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    // Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ensureGlContext(), nullptr); }

    std::string compile(Shader& shader, const char* vertex, const char* fragment,
                        const char* geometry = nullptr) {
        std::stringstream captured;
        // Only text sent through cout is caught. The old buffer has to be put back before captured
        // is destroyed, or cout would be left pointing at a dead buffer.
        std::streambuf* original = std::cout.rdbuf(captured.rdbuf());
        shader.Compile(vertex, fragment, geometry);
        std::cout.rdbuf(original);
        return captured.str();
    }

    GLint attachedStages(const Shader& shader) {
        // GL leaves the value alone when a query fails, so -1 cannot be mistaken for a program
        // without stages.
        GLint count = -1;
        glGetProgramiv(shader.ID, GL_ATTACHED_SHADERS, &count);
        return count;
    }
};
} // namespace

TEST_F(ShaderTest, ValidSourcesLinkSilentlyWithoutAGeometryStage) {
    Shader shader;
    EXPECT_EQ(compile(shader, validVertex, validFragment), "");
    GLint linked = 0;
    glGetProgramiv(shader.ID, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Stage objects are deleted after linking, so only flagged-for-deletion stages remain
    // attached; a null geometry source must not add a third.
    EXPECT_EQ(attachedStages(shader), 2);
}

TEST_F(ShaderTest, VertexSyntaxErrorGivesOneCompileBlockAndOneLinkBlock) {
    Shader shader;
    std::string output = compile(shader, brokenVertex, validFragment);

    EXPECT_EQ(output.rfind("| ERROR::SHADER: Compile-time error: Type: VERTEX\n", 0), 0u) << output;
    EXPECT_EQ(occurrences(output, "| ERROR::SHADER: Compile-time error: Type: "), 1) << output;
    // This heading spells Shader in mixed case and the compile heading has it in capitals, so
    // neither count picks up the other's block. One of each gives the two rules expected below.
    EXPECT_EQ(occurrences(output, "| ERROR::Shader: Link-time error: Type: PROGRAM\n"), 1)
        << output;
    EXPECT_EQ(occurrences(output, reportRule), 2) << output;
    EXPECT_NE(shader.ID, 0u) << "a failed program is still created and kept";
}

TEST_F(ShaderTest, FragmentStageIsCompiledEvenAfterAVertexFailure) {
    Shader shader;
    std::string output = compile(shader, brokenVertex, brokenFragment);
    EXPECT_EQ(occurrences(output, "Compile-time error: Type: VERTEX\n"), 1) << output;
    EXPECT_EQ(occurrences(output, "Compile-time error: Type: FRAGMENT\n"), 1) << output;
    // The counts above have shown that both phrases are present, so this compares real positions
    // and not a failed search.
    EXPECT_LT(output.find("Type: VERTEX"), output.find("Type: FRAGMENT"));
}

TEST_F(ShaderTest, SetterWithoutUseWritesIntoTheCurrentProgram) {
    const char* fragmentWithTint = R"glsl(#version 330 core
uniform float tint;
out vec4 colour;
void main() { colour = vec4(tint); })glsl";
    // Both programs are built from the same sources, so tint exists in each and the value could
    // land in either.
    Shader first, second;
    compile(first, validVertex, fragmentWithTint);
    compile(second, validVertex, fragmentWithTint);

    second.Use();
    first.SetFloat("tint", 0.25f, false);
    // GL ignores a write to location -1, which is what an unknown uniform name yields, so no error
    // may be pending at the check below.
    first.SetFloat("no such uniform", 1.0f, false);
    GLfloat inSecond = 0.0f;
    // Names the program explicitly, so the value comes from second whichever program is current.
    glGetUniformfv(second.ID, glGetUniformLocation(second.ID, "tint"), &inSecond);
    EXPECT_FLOAT_EQ(inSecond, 0.25f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // With true, first becomes the current program before the write, replacing second.
    first.SetFloat("tint", 0.75f, true);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), first.ID);
}

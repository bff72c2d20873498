/*
 * Checks how the font and glow textures are uploaded, entered in the shared texture table and
 * deleted, by reading their pixels and names back from GL. The expected pixels come from the
 * program's own image functions, so a match proves the upload and not the image content.
 * createTextures looks for its font file in the current directory, so the tests that call it first
 * move into a temporary folder. The table and the names copied from it are globals, which the
 * fixture clears before each test.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "overlay/message_overlay.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "textures/font_loader.h"
#include "textures/glow_image.h"
#include "textures/texture_table.h"

namespace vornelt {
namespace {

// Expects a 128 x 128 texture; a larger one would overrun the buffer. The 0xAB filling keeps a
// failed read from looking like an all-zero image. The texture is left bound.
std::vector<unsigned char> readBack(GLuint name) {
    std::vector<unsigned char> image(128 * 128 * 4, 0xAB);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    return image;
}

class Textures : public test::TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
        // deleteTextures leaves the count at 2, and createTextures makes nothing when the table is
        // already filled, so a test must not inherit the table of the one before.
        textureCount = 0;
        textureNames[0] = textureNames[1] = 0;
        particleTexture = 0;
        messageOverlay.fontTexture = 0;
        test::drainGlErrors();
    }
    void TearDown() override {
        // Without this step the next SetUp would record the temporary folder as its start
        // directory.
        EXPECT_EQ(chdir(startDir.c_str()), 0);
        EXPECT_EQ(test::drainGlErrors(), static_cast<GLenum>(GL_NO_ERROR));
        TempFolder::TearDown();
    }

    // A glyph sheet whose every pixel differs from its neighbours, behind a zero header.
    std::string writeFontFixture(const std::string& name) {
        std::vector<unsigned char> bytes(54 + 128 * 128 * 3, 0);
        for (size_t i = 54; i < bytes.size(); ++i) {
            // The next pixel differs by 39 or 40 and the byte one row on, 384 bytes later, by 129
            // (modulo 256), so shifted or swapped pixels and rows show up.
            bytes[i] = static_cast<unsigned char>(i * 13 + i / 384);
        }
        return writeFile(name, bytes);
    }

    std::vector<unsigned char> fontImage(const std::string& path) {
        std::vector<unsigned char> image(fontImageBytes);
        EXPECT_TRUE(readFontImage(path.c_str(), image.data()));
        return image;
    }

    std::string startDir;
};

std::vector<unsigned char> glowImage() {
    std::vector<unsigned char> image(glowImageBytes);
    buildGlowImage(image.data());
    return image;
}

// Both textures are uploaded byte for byte, with linear filtering, modulation and tight
// unpacking, whatever state the caller left, and are left bound.
TEST_F(Textures, UploadsTheImagesWithTheirState) {
    const std::string fontPath = writeFontFixture("fixture.bmp");
    struct Case {
        const char* what;
        GLuint name;
        std::vector<unsigned char> expected;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 2; ++i) {
        // These three settings differ from the ones expected afterwards, so the functions have to
        // set them themselves.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindTexture(GL_TEXTURE_2D, 0);
        Case c = i == 0 ? Case{"glow", makeGlowTexture(), glowImage()}
                        : Case{"font", loadFontBitmap(fontPath.c_str()), fontImage(fontPath)};
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.name, 0u);
        GLint bound = 0, alignment = 0, envMode = 0, magFilter = 0, minFilter = 0;
        // Read before readBack is called, because that binds the texture itself and would hide a
        // missing bind.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(bound, static_cast<GLint>(c.name));
        EXPECT_EQ(alignment, 1);
        EXPECT_EQ(envMode, GL_MODULATE);
        EXPECT_EQ(magFilter, GL_LINEAR);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_TRUE(readBack(c.name) == c.expected);
        // Both textures stay alive until their names are compared; GL may hand out a deleted name
        // again.
        cases.push_back(c);
    }
    EXPECT_NE(cases[0].name, cases[1].name);
    for (const Case& c : cases) glDeleteTextures(1, &c.name);
}

TEST_F(Textures, MissingFontCreatesNoTexture) {
    GLuint marker = 0;
    glGenTextures(1, &marker);
    glBindTexture(GL_TEXTURE_2D, marker);
    EXPECT_EQ(loadFontBitmap((dir + "/absent.bmp").c_str()), 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(marker));  // nothing generated or bound
    glDeleteTextures(1, &marker);
}

TEST_F(Textures, CreateTexturesWithoutFontFile) {
    ASSERT_EQ(chdir(dir.c_str()), 0);
    messageOverlay.fontTexture = 77;  // must be overwritten with the font's name, 0
    createTextures();
    // The font keeps its slot even when it fails to load: entry 0 holds the name 0 and the glow
    // texture stays at entry 1. GL ignores the name 0 when deleting, so deleteTextures can pass
    // over such an entry without an error.
    EXPECT_EQ(textureCount, 2);
    EXPECT_EQ(textureNames[0], 0u);
    EXPECT_EQ(messageOverlay.fontTexture, 0u);
    ASSERT_NE(textureNames[1], 0u);
    EXPECT_EQ(particleTexture, textureNames[1]);
    EXPECT_TRUE(readBack(textureNames[1]) == glowImage());
    deleteTextures();
    EXPECT_FALSE(glIsTexture(textureNames[1]));
}

TEST_F(Textures, CreateTexturesWithFontFile) {
    writeFontFixture("font.bmp");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    createTextures();
    EXPECT_EQ(textureCount, 2);
    ASSERT_NE(textureNames[0], 0u);
    EXPECT_EQ(messageOverlay.fontTexture, textureNames[0]);
    EXPECT_EQ(particleTexture, textureNames[1]);
    EXPECT_TRUE(readBack(textureNames[0]) == fontImage(dir + "/font.bmp"));
    EXPECT_TRUE(readBack(textureNames[1]) == glowImage());

    // A second call makes nothing and keeps the table: the next name GL hands out is
    // the one it would have handed out before.
    const unsigned int first[2] = {textureNames[0], textureNames[1]};
    createTextures();
    EXPECT_EQ(textureCount, 2);
    EXPECT_EQ(textureNames[0], first[0]);
    EXPECT_EQ(textureNames[1], first[1]);
    EXPECT_EQ(messageOverlay.fontTexture, first[0]);
    EXPECT_EQ(particleTexture, first[1]);
    GLuint next = 0;
    glGenTextures(1, &next);
    // Had the second call generated a texture, that one would have taken this name and the result
    // here would be higher.
    EXPECT_EQ(next, first[1] + 1);
    glDeleteTextures(1, &next);

    deleteTextures();
    EXPECT_FALSE(glIsTexture(textureNames[0]));
    EXPECT_FALSE(glIsTexture(textureNames[1]));
    EXPECT_EQ(textureCount, 2);  // the count is not reset
}

TEST_F(Textures, DeleteWithEmptyTableDeletesNothing) {
    GLuint live[2] = {0, 0};
    glGenTextures(2, live);
    for (GLuint name : live) {
        // A generated name counts as a texture only once it has been bound; without this,
        // glIsTexture would be false from the start.
        glBindTexture(GL_TEXTURE_2D, name);
        ASSERT_TRUE(glIsTexture(name));
    }
    textureNames[0] = live[0];
    textureNames[1] = live[1];
    // The entries hold live names while the count is 0, so the test shows that the count alone
    // decides what is deleted.
    textureCount = 0;
    deleteTextures();
    EXPECT_TRUE(glIsTexture(live[0]));
    EXPECT_TRUE(glIsTexture(live[1]));
    glDeleteTextures(2, live);
}

}  // namespace
}  // namespace vornelt

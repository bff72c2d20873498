// The particle cloud's GL side: the frame's cloud and the billboard drawing.
#include <GL/gl.h>

#include "base/clock.h"
#include "controls/camera.h"
#include "controls/settings.h"
#include "sim/cloud.h"
#include "textures/texture_table.h"

namespace vornelt {

namespace {

// World units: half the side of a particle's quad at objectSize 1.
constexpr double particleHalfSize = 0.006;

}  // namespace

void drawCloudFrame() {
    if (!cloudShown) return;
    glPushMatrix();
    drawCloud();
    glPopMatrix();
}

void drawCloud() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);  // tested against the scene, but particles never hide each other
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, particleTexture);

    const float h = static_cast<float>(simSettings.objectSize * particleHalfSize);
    const float turnYaw = static_cast<float>(-yaw);
    const float turnPitch = static_cast<float>(-pitch);
    for (int i = 0; i < particleCount; ++i) {
        glColor3d(brightness * cloud.red[i], brightness * cloud.green[i],
                  brightness * cloud.blue[i]);
        glPushMatrix();
        glTranslatef(static_cast<float>(cloud.positionX[i]), static_cast<float>(cloud.positionY[i]),
                     static_cast<float>(cloud.positionZ[i]));
        // Undo the camera's yaw and pitch in reverse order: the quad faces the screen.
        glRotatef(turnYaw, 0.0f, 1.0f, 0.0f);
        glRotatef(turnPitch, 1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-h, -h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(h, -h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(h, h);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-h, h);
        glEnd();
        glPopMatrix();
    }

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace vornelt

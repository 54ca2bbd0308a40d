// The enemy sheet: a jelly slime with a leaf sprout, facing right.
//
// The game shares cells between animations: idle is row 1, walk is row 2 columns 0-3, and
// the 16-frame run starts at row 2 column 4, runs through all of row 0 and ends on row 1
// columns 0-3, while row 0 columns 0-3 double as the airborne set. So the run is drawn as
// one hop: crouch (row 2), take-off and flight (row 0, left half), landing and rebound (row
// 0, right half), and the first half of the idle breath to settle, which then loops back
// into the crouch.
#include "sheets.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

constexpr int E = kEnemyCell;
constexpr float kPi = 3.14159265f;

const Ramp kJelly = {rgb(0x8a2b7c), rgb(0xc64f9f), rgb(0xee86c5), rgb(0x3a0f3a)};
const Rgba kGloss = rgb(0xffe2f4);
const Rgba kEyeWhite = rgb(0xfdf8ff);
const Rgba kPupil = rgb(0x1c0a22);
const Ramp kLeaf = {rgb(0x2c7a36), rgb(0x4fae42), rgb(0x8ad655), rgb(0x163a1f)};

enum class Face { Calm, Blink, Cheer, Squeeze };

struct SlimePose {
    float width = 22, height = 16; // body size in pixels
    float lift = 0;                // gap between the body and the cell floor
    float lean = 0;                // how far the top is pushed forward (+x)
    float shift = 0;               // whole-body offset along x
    Face face = Face::Calm;
};

Image drawSlime(const SlimePose& p) {
    Image cell(E, E);
    const float floorY = E - 1 - p.lift; // the ink ring sits on the last row when grounded
    const float cx = E / 2.0f + p.shift;
    const bool grounded = p.lift <= 0;
    Mask body(E, E);
    // A dome cut flat at the floor when sitting, a whole drop when in the air; the top
    // shears forward by lean.
    const float ry = grounded ? p.height * 0.62f : p.height / 2;
    const float centreY = floorY - (grounded ? p.height - ry : ry);
    for (int y = 0; y < E; ++y)
        for (int x = 0; x < E; ++x) {
            float py = y + 0.5f;
            if (py > floorY)
                continue;
            float t = std::clamp((floorY - py) / p.height, 0.0f, 1.0f);
            float dx = (x + 0.5f - cx - p.lean * t) / (p.width / 2);
            float dy = (py - centreY) / ry;
            if (grounded && dy > 0)
                dy *= 0.55f; // a wide, sitting base rather than a round bottom
            if (dx * dx + dy * dy <= 1)
                body.set(x, y);
        }
    int top = E, bottom = 0;
    for (int y = 0; y < E; ++y)
        for (int x = 0; x < E; ++x)
            if (body.get(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }

    // The leaf sways against the lean, as if left behind by the move.
    const float topX = cx + p.lean;
    Mask leaf(E, E);
    leaf.capsule(topX, top + 1.0f, topX - 0.5f - p.lean * 0.4f, top - 2.0f, 0.6f);
    leaf.ellipse(topX + 1.5f - p.lean * 0.6f, top - 3.0f, 2.4f, 1.3f);
    paintPart(cell, leaf, kLeaf);
    paintPart(cell, body, kJelly);

    // A darker belly line above the floor, and the glossy highlight at the upper left.
    for (int x = 0; x < E; ++x)
        if (body.get(x, bottom) && body.get(x, bottom - 1) && body.get(x - 1, bottom - 1) &&
            body.get(x + 1, bottom - 1))
            cell.set(x, bottom - 1, kJelly.dark);
    const float h = float(bottom - top + 1);
    Mask shine(E, E);
    shine.ellipse(cx - p.width * 0.22f + p.lean * 0.7f, top + h * 0.3f, p.width * 0.12f, h * 0.14f);
    for (int y = 0; y < E; ++y)
        for (int x = 0; x < E; ++x)
            if (shine.get(x, y) && body.get(x, y))
                cell.set(x, y, kJelly.light);
    int gx = int(cx - p.width * 0.25f + p.lean * 0.7f), gy = int(top + h * 0.22f);
    cell.set(gx, gy, kGloss);
    cell.set(gx, gy + 1, kGloss);

    // Eyes on the forward half, looking where it goes.
    const int eyeY = int(top + h * 0.38f);
    int right = 0;
    for (int x = 0; x < E; ++x)
        if (body.get(x, eyeY + 1))
            right = x;
    const int eyeX = std::min(int(cx + p.width * 0.08f + p.lean * 0.5f), right - 8);
    for (int i = 0; i < 2; ++i) {
        int ex = eyeX + i * 5;
        if (p.face == Face::Blink || p.face == Face::Squeeze) {
            cell.set(ex, eyeY + 2, kPupil);
            cell.set(ex + 1, eyeY + 2, kPupil);
            cell.set(ex + 2, eyeY + (p.face == Face::Squeeze ? 1 : 2), kPupil);
            continue;
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                if (!((y == 0 || y == 3) && x == 0))
                    cell.set(ex + x, eyeY + y, kEyeWhite);
        cell.set(ex + 1, eyeY + 1, kPupil);
        cell.set(ex + 2, eyeY + 1, kPupil);
        cell.set(ex + 1, eyeY + 2, kPupil);
        cell.set(ex + 2, eyeY + 2, kPupil);
    }
    const int mouthY = eyeY + 5, mouthX = eyeX + 3;
    if (p.face == Face::Cheer) {
        cell.set(mouthX, mouthY, kPupil);
        cell.set(mouthX + 1, mouthY, kPupil);
        cell.set(mouthX, mouthY + 1, kJelly.ink);
        cell.set(mouthX + 1, mouthY + 1, kJelly.ink);
    } else {
        cell.set(mouthX, mouthY, kPupil);
        cell.set(mouthX + 1, mouthY + (p.face == Face::Squeeze ? 0 : 1), kPupil);
        cell.set(mouthX + 2, mouthY, kPupil);
    }
    return cell;
}

// One breath: wide and low, then narrow and tall, around a resting shape.
SlimePose idlePose(int frame) {
    SlimePose p;
    float s = std::sin(2 * kPi * frame / 8);
    p.width = 22 + 2.0f * s;
    p.height = 16 - 1.6f * s;
    p.face = frame == 6 ? Face::Blink : Face::Calm;
    return p;
}

SlimePose pose(float width, float height, float lift, float lean, Face face) {
    SlimePose p;
    p.width = width;
    p.height = height;
    p.lift = lift;
    p.lean = lean;
    p.face = face;
    return p;
}

} // namespace

Image makeEnemySheet() {
    Image sheet(E * kEnemyCols, E * kEnemyRows);
    for (int i = 0; i < 8; ++i)
        placeCell(sheet, drawSlime(idlePose(i)), i, 1);

    // Walk: an inching creep, reaching forward and then pulling the back end in.
    const SlimePose walk[4] = {pose(24, 15, 0, 2.5f, Face::Calm), pose(22, 16, 0, 1, Face::Calm),
                               pose(20, 17.5f, 0, -1.5f, Face::Calm),
                               pose(22, 16, 0, 0, Face::Calm)};
    for (int i = 0; i < 4; ++i) {
        SlimePose p = walk[i];
        p.shift = i == 0 ? 1.0f : (i == 2 ? -1.0f : 0.0f);
        placeCell(sheet, drawSlime(p), i, 2);
    }

    // The hop, in the order the run plays it.
    const SlimePose crouch[4] = {
        pose(24, 14, 0, 0, Face::Squeeze), pose(26, 12, 0, -1, Face::Squeeze),
        pose(18, 20, 0, 2, Face::Cheer), pose(16, 21, 2, 2.5f, Face::Cheer)};
    const SlimePose flight[8] = {
        pose(16, 20, 6, 2, Face::Cheer),   pose(18, 18, 9, 1, Face::Cheer),
        pose(21, 16, 10, 0, Face::Calm),   pose(19, 18, 8, -1, Face::Calm),
        pose(17, 20, 3, -1, Face::Calm),   pose(28, 9, 0, 0, Face::Squeeze),
        pose(19, 19, 0, 0.5f, Face::Calm), pose(23, 14, 0, 0, Face::Calm)};
    for (int i = 0; i < 4; ++i)
        placeCell(sheet, drawSlime(crouch[i]), 4 + i, 2);
    for (int i = 0; i < 8; ++i)
        placeCell(sheet, drawSlime(flight[i]), i, 0);
    return sheet;
}

} // namespace artgen

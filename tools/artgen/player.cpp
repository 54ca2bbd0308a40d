// The player sheet: a red-tunic adventurer with a yellow scarf, facing right.
//
// Every frame is posed from a few numbers (where the hips, feet and hands are, how far the
// body leans and stretches) and drawn back to front: scarf, far arm, far leg, torso, near
// leg, head, near arm. Each part gets its own ink ring, which is what separates a limb from
// the body behind it.
//
// The game's collision box covers x 12.5-35.5 and y 12.5-48 of a 48-pixel cell, so the
// figure lives in columns 13-34 and rows 13-47, and every grounded frame has its planted boot
// on the last row.
#include "sheets.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

constexpr int P = kPlayerCell;
constexpr float kPi = 3.14159265f;
constexpr float kSoleY = P - 2; // lowest filled row of a planted boot; its ink is the last row

const Rgba kInk = rgb(0x1e1424);
const Ramp kSkin = {rgb(0xc97a58), rgb(0xf1b08a), rgb(0xffd8b8), kInk};
const Ramp kHair = {rgb(0x4e2716), rgb(0x7d4122), rgb(0xae6434), kInk};
const Ramp kTunic = {rgb(0x8c1f2f), rgb(0xcf3940), rgb(0xf0695a), kInk};
const Ramp kPants = {rgb(0x1f2550), rgb(0x333f78), rgb(0x4f61a3), kInk};
const Ramp kBoots = {rgb(0x4a2818), rgb(0x7a4527), rgb(0xa7683b), kInk};
const Ramp kScarf = {rgb(0xc98a1c), rgb(0xf2c23a), rgb(0xffe58a), kInk};
const Rgba kBelt = rgb(0x3b2216);
const Rgba kBuckle = rgb(0xf2c23a);
const Rgba kBlush = rgb(0xe98d76);
const Rgba kEyeShine = rgb(0xffffff);

// The same material a step darker, for the limbs on the far side of the body.
Ramp farSide(const Ramp& r) {
    auto darker = [](Rgba c) {
        return Rgba{std::uint8_t(c.r * 0.72f), std::uint8_t(c.g * 0.72f), std::uint8_t(c.b * 0.78f),
                    255};
    };
    return {darker(r.dark), r.dark, r.base, r.ink};
}

// Fill only, for the pieces of a limb that share one ink ring.
void shade(Image& img, const Mask& m, const Ramp& ramp) {
    Image tmp(img.width(), img.height());
    paintPart(tmp, m, ramp);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (m.get(x, y))
                img.set(x, y, tmp.get(x, y));
}

struct Vec {
    float x, y;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}
float length(Vec a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

// Where a bone of the given length points for an angle measured from straight down,
// positive toward the front (+x).
Vec bone(float angle, float len) {
    return {std::sin(angle) * len, std::cos(angle) * len};
}

constexpr float kThigh = 4.6f, kShin = 4.4f; // hip to knee to ankle
constexpr float kUpperArm = 4.2f, kForearm = 3.8f;

struct Leg {
    Vec ankle;            // where the ankle is; a planted boot has its sole on kSoleY
    bool pointed = false; // toes down, for take-off and falling
};

struct Arm {
    float swing = 0;   // upper arm angle from straight down, forward positive
    float bend = 0.3f; // elbow bend, forward positive
};

struct Pose {
    Vec hip{23.0f, 36.5f};
    float lean = 0;     // shoulders ahead of the hips, pixels
    float torso = 8.5f; // hip to shoulder, pixels; stretch and squash change it
    Vec head{0.5f, 0};  // head offset from the shoulders' natural place
    Leg nearLeg, farLeg;
    Arm nearArm, farArm;
    bool blink = false;
    float scarfWave = 0; // phase of the scarf's ripple
    float scarfLift = 0; // 0 hangs down, 1 streams straight back, -1 streams up
};

// Two-bone reach from the hip to the ankle with the knee bent forward.
Vec knee(Vec hip, Vec ankle) {
    Vec d = ankle - hip;
    float dist = std::min(length(d), kThigh + kShin - 0.01f);
    float a = std::acos(std::clamp(
        (kThigh * kThigh + dist * dist - kShin * kShin) / (2 * kThigh * dist), -1.0f, 1.0f));
    float base = std::atan2(d.x, d.y);
    Vec k1 = hip + bone(base + a, kThigh), k2 = hip + bone(base - a, kThigh);
    return k1.x > k2.x ? k1 : k2;
}

void drawLeg(Image& img, Vec hip, const Leg& leg, bool far) {
    Vec k = knee(hip, leg.ankle);
    Vec dir = leg.ankle - k;
    Vec ankle = length(dir) > kShin ? k + dir * (kShin / length(dir)) : leg.ankle;
    Mask pants(P, P), boot(P, P);
    pants.capsule(hip.x, hip.y, k.x, k.y, 2.1f);
    pants.capsule(k.x, k.y, ankle.x, ankle.y, 1.8f);
    int ax = int(std::floor(ankle.x)), ay = int(std::floor(ankle.y));
    if (leg.pointed) {
        // Toes down: the boot hangs along the shin.
        boot.rect(ax - 1, ay, ax + 1, ay + 3);
        boot.set(ax + 2, ay + 3);
        boot.set(ax, ay + 4);
    } else {
        boot.rect(ax - 1, ay, ax + 2, ay + 3);
        boot.rect(ax - 2, ay + 1, ax + 3, ay + 3);
        boot.set(ax + 4, ay + 3);
        boot.set(ax + 4, ay + 2);
    }
    Mask all = pants;
    all.unite(boot);
    paintOutline(img, all, kInk);
    shade(img, pants, far ? farSide(kPants) : kPants);
    shade(img, boot, far ? farSide(kBoots) : kBoots);
    // A cuff where the boot meets the trouser leg.
    for (int x = ax - 2; x <= ax + 3; ++x)
        if (boot.get(x, ay) && !leg.pointed)
            img.set(x, ay, far ? farSide(kBoots).base : kBoots.light);
}

void drawArm(Image& img, Vec shoulder, const Arm& arm, bool far) {
    Vec elbow = shoulder + bone(arm.swing, kUpperArm);
    Vec hand = elbow + bone(arm.swing + arm.bend, kForearm);
    Mask sleeve(P, P), skin(P, P);
    sleeve.capsule(shoulder.x, shoulder.y, elbow.x, elbow.y, 1.7f);
    skin.capsule(elbow.x, elbow.y, hand.x, hand.y, 1.25f);
    skin.disc(hand.x, hand.y, 1.7f);
    skin.subtract(sleeve);
    Mask all = sleeve;
    all.unite(skin);
    paintOutline(img, all, kInk);
    shade(img, sleeve, far ? farSide(kTunic) : kTunic);
    shade(img, skin, far ? farSide(kSkin) : kSkin);
}

void drawTorso(Image& img, Vec hip, Vec shoulders) {
    Mask tunic(P, P);
    tunic.capsule(shoulders.x, shoulders.y + 1.5f, hip.x, hip.y - 1.0f, 3.9f);
    tunic.ellipse(hip.x + 0.2f, hip.y + 0.3f, 4.4f, 2.0f); // the hem flares over the hips
    paintPart(img, tunic, kTunic);
    // Belt, with its buckle at the front.
    int by = int(std::floor(hip.y - 1.5f));
    for (int x = 0; x < P; ++x)
        if (tunic.get(x, by) && tunic.get(x - 1, by) && tunic.get(x + 1, by))
            img.set(x, by, kBelt);
    int front = 0;
    for (int x = 0; x < P; ++x)
        if (tunic.get(x, by))
            front = x;
    img.set(front - 2, by, kBuckle);
}

// A round head with a cowlick, hair swept back, bangs over the brow and a big eye. Returns
// the head's outline, ink ring included, so later parts can stay out from under the chin.
Mask drawHead(Image& img, Vec c, bool blink) {
    Mask face(P, P), hair(P, P);
    face.ellipse(c.x + 0.3f, c.y, 5.5f, 5.2f);
    face.ellipse(c.x + 1.3f, c.y + 2.0f, 4.3f, 3.4f); // cheek and chin sit forward
    face.set(int(c.x + 5.6f), int(c.y + 0.8f));       // nose
    hair.ellipse(c.x - 1.2f, c.y - 1.5f, 5.8f, 4.9f);
    hair.polygon({c.x - 3.2f, c.y - 4.0f, c.x + 0.8f, c.y - 5.2f, c.x - 3.6f, c.y - 8.6f});
    hair.polygon({c.x - 5.8f, c.y - 2.0f, c.x - 2.0f, c.y - 3.0f, c.x - 6.6f, c.y - 5.6f});
    // Clear the face: below a ragged hairline at the front, and in front of the ear.
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x) {
            float fx = x + 0.5f - c.x, fy = y + 0.5f - c.y;
            int spike = (int(std::floor(fx)) + 64) % 3;
            float hairline = -2.4f + (spike == 0 ? 1.5f : (spike == 1 ? 0.6f : 0.0f));
            if (fx > -1.6f && fy > hairline)
                hair.set(x, y, false);
            if (fy > 3.2f - std::max(0.0f, -fx - 2.0f) * 0.6f)
                hair.set(x, y, false);
        }
    Mask head = face;
    head.unite(hair);
    paintOutline(img, head, kInk);
    shade(img, face, kSkin);
    shade(img, hair, kHair);
    // The hairline and the ear get a line of their own.
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x)
            if (face.get(x, y) && !hair.get(x, y) && hair.get(x, y - 1) && x > c.x)
                img.set(x, y, kHair.dark);
    int ex = int(std::floor(c.x - 1.2f)), ey = int(std::floor(c.y + 0.5f));
    img.set(ex, ey, kSkin.dark);
    img.set(ex, ey + 1, kSkin.dark);
    img.set(ex - 1, ey, kSkin.base);
    img.set(ex - 1, ey + 1, kSkin.base);
    int eyeX = int(std::floor(c.x + 2.2f)), eyeY = int(std::floor(c.y - 0.2f));
    if (blink) {
        img.set(eyeX, eyeY + 1, kInk);
        img.set(eyeX + 1, eyeY + 1, kInk);
    } else {
        img.set(eyeX, eyeY, kInk);
        img.set(eyeX, eyeY + 1, kInk);
        img.set(eyeX + 1, eyeY, kEyeShine);
        img.set(eyeX + 1, eyeY + 1, kInk);
    }
    img.set(eyeX, eyeY + 3, kBlush);
    img.set(eyeX - 1, eyeY + 3, kBlush);
    Mask outline = head;
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x)
            if (head.get(x - 1, y) || head.get(x + 1, y) || head.get(x, y - 1) ||
                head.get(x, y + 1))
                outline.set(x, y);
    return outline;
}

// The scarf's knot sits at the throat, tucked under the chin; its tail trails behind,
// hanging when still and streaming back when moving.
void drawScarf(Image& img, Vec neck, float wave, float lift, const Mask* chin) {
    Mask tail(P, P), knot(P, P);
    Vec prev = neck + Vec{-1.5f, 1.5f};
    const int segments = 4;
    for (int i = 1; i <= segments; ++i) {
        float t = float(i) / segments;
        float back = 7.5f * t * (0.35f + 0.65f * std::abs(lift));
        float drop = 6.0f * t * (1 - std::abs(lift)) - (lift < 0 ? 6.0f * t * -lift : 0.0f);
        float ripple = std::sin(wave + t * 4.0f) * 1.2f * t;
        Vec p = neck + Vec{-1.5f - back, 1.5f + drop + ripple};
        p.x = std::max(p.x, 16.0f);
        tail.capsule(prev.x, prev.y, p.x, p.y, i == segments ? 1.1f : 1.5f);
        prev = p;
    }
    if (!chin) {
        paintPart(img, tail, kScarf);
        return;
    }
    knot.ellipse(neck.x + 0.2f, neck.y + 1.7f, 4.4f, 1.6f);
    Image layer(P, P);
    paintPart(layer, knot, kScarf);
    for (int y = 0; y < P; ++y)
        for (int x = 0; x < P; ++x)
            if (layer.opaque(x, y) && !chin->get(x, y))
                img.set(x, y, layer.get(x, y));
}

Image drawPlayer(const Pose& p) {
    Image cell(P, P);
    Vec shoulders = p.hip + Vec{p.lean, -p.torso};
    Vec neck = shoulders + Vec{0.3f, 0.4f};
    Vec head = shoulders + Vec{0.8f, -5.0f} + p.head;
    drawScarf(cell, neck, p.scarfWave, p.scarfLift, nullptr);
    drawArm(cell, shoulders + Vec{-0.6f, 1.6f}, p.farArm, true);
    drawLeg(cell, p.hip + Vec{-0.6f, 0}, p.farLeg, true);
    drawTorso(cell, p.hip, shoulders);
    drawLeg(cell, p.hip + Vec{0.6f, 0}, p.nearLeg, false);
    Mask chin = drawHead(cell, head, p.blink);
    drawArm(cell, shoulders + Vec{0.2f, 1.8f}, p.nearArm, false);
    // The knot goes over the near shoulder but under the chin.
    drawScarf(cell, neck, p.scarfWave, p.scarfLift, &chin);
    return cell;
}

// The ankle of a planted boot.
constexpr float kAnkleY = kSoleY - 3;

// One leg of a stepping cycle at phase t in [0, 1): planted and sliding back for the first
// half, then lifted and swung forward.
Leg stepLeg(float hipX, float t, float stride, float lift, float kick) {
    Leg leg;
    t -= std::floor(t);
    if (t < 0.5f) {
        leg.ankle = {hipX + stride * (1 - 4 * t), kAnkleY};
        return leg;
    }
    float u = (t - 0.5f) * 2;
    float ease = u * u * (3 - 2 * u);
    // The heel kicks up early in the swing, the knee comes through late.
    float up = lift * std::sin(kPi * u) + kick * std::sin(kPi * std::min(1.0f, u * 1.6f));
    leg.ankle = {hipX - stride + 2 * stride * ease - kick * 0.3f * std::sin(kPi * u), kAnkleY - up};
    return leg;
}

// Lowers the hips until every planted foot can reach the floor.
void settle(Pose& p) {
    for (const Leg* leg : {&p.nearLeg, &p.farLeg}) {
        if (leg->ankle.y < kAnkleY - 0.01f)
            continue;
        float dx = leg->ankle.x - p.hip.x;
        float reach = 0.96f * (kThigh + kShin);
        float minY = kAnkleY - std::sqrt(std::max(0.0f, reach * reach - dx * dx));
        p.hip.y = std::max(p.hip.y, minY);
    }
}

Pose walkPose(int frame) {
    float t = frame / 8.0f;
    Pose p;
    p.hip.y = 36.0f - 0.6f * std::cos(4 * kPi * t);
    p.lean = 0.5f;
    p.nearLeg = stepLeg(p.hip.x, t, 4.5f, 2.2f, 1.0f);
    p.farLeg = stepLeg(p.hip.x - 1, t + 0.5f, 4.5f, 2.2f, 1.0f);
    float swing = 0.8f * std::cos(2 * kPi * t);
    p.nearArm = {-swing, 0.35f + std::max(0.0f, -swing) * 0.2f};
    p.farArm = {swing, 0.35f + std::max(0.0f, swing) * 0.2f};
    p.scarfWave = 2 * kPi * t;
    p.scarfLift = 0.35f;
    settle(p);
    return p;
}

Pose runPose(int frame) {
    float t = frame / 14.0f;
    Pose p;
    p.hip.y = 36.2f - 0.9f * std::cos(4 * kPi * t);
    p.hip.x = 23.0f;
    p.lean = 2.2f;
    p.head = {1.0f, 0.6f};
    p.nearLeg = stepLeg(p.hip.x, t, 6.0f, 2.6f, 2.6f);
    p.farLeg = stepLeg(p.hip.x - 1, t + 0.5f, 6.0f, 2.6f, 2.6f);
    float swing = 1.0f * std::cos(2 * kPi * t);
    p.nearArm = {-swing, 1.5f};
    p.farArm = {swing, 1.5f};
    p.scarfWave = 2 * kPi * t * 2;
    p.scarfLift = 0.95f;
    settle(p);
    return p;
}

Pose idlePose(int frame) {
    float breath = 0.5f - 0.5f * std::cos(2 * kPi * frame / 6);
    Pose p;
    p.hip.y = 36.5f;
    p.torso = 8.5f - 0.7f * breath;
    p.head = {0.5f, 0.3f * breath};
    p.nearLeg.ankle = {24.8f, kAnkleY};
    p.farLeg.ankle = {21.0f, kAnkleY};
    p.nearArm = {0.12f - 0.08f * breath, 0.25f};
    p.farArm = {-0.1f + 0.06f * breath, 0.25f};
    p.blink = frame == 4;
    p.scarfWave = 2 * kPi * frame / 6;
    p.scarfLift = 0.1f;
    settle(p);
    return p;
}

// The airborne frames, from the launch through the apex to a fast fall. The body stretches
// on the way up and down and squashes into a tuck at the top.
Pose airPose(int stage) {
    Pose p;
    p.hip = {23.0f, 35.5f};
    switch (stage) {
    case 0: // launching: arms swept back, toes pointed
        p.torso = 9.8f;
        p.hip.y = 37.5f;
        p.head = {0.5f, -0.6f};
        p.nearLeg = {{24.0f, 45.0f}, true};
        p.farLeg = {{21.5f, 44.5f}, true};
        p.nearArm = {-0.9f, 0.5f};
        p.farArm = {-1.3f, 0.4f};
        p.scarfLift = -0.8f;
        break;
    case 1: // rising fast: knee drives up
        p.torso = 9.4f;
        p.hip.y = 36.5f;
        p.nearLeg = {{26.5f, 40.0f}, false};
        p.farLeg = {{20.5f, 44.5f}, true};
        p.nearArm = {-0.5f, 0.9f};
        p.farArm = {-1.1f, 0.6f};
        p.scarfLift = -0.6f;
        break;
    case 2: // slowing
        p.torso = 8.8f;
        p.nearLeg = {{26.5f, 40.5f}, false};
        p.farLeg = {{21.0f, 42.5f}, false};
        p.nearArm = {2.0f, 0.5f};
        p.farArm = {-1.3f, 0.5f};
        p.scarfLift = -0.2f;
        break;
    case 3: // apex: tucked tight
        p.torso = 7.8f;
        p.hip.y = 35.0f;
        p.head = {0.5f, 0.4f};
        p.nearLeg = {{27.0f, 39.0f}, false};
        p.farLeg = {{24.0f, 40.0f}, false};
        p.nearArm = {1.2f, 0.5f};
        p.farArm = {-1.2f, 0.6f};
        p.scarfLift = 0.3f;
        break;
    case 4: // turning over at the top
        p.torso = 8.0f;
        p.hip.y = 35.0f;
        p.head = {0.8f, 0.6f};
        p.nearLeg = {{26.0f, 40.0f}, false};
        p.farLeg = {{22.5f, 41.5f}, false};
        p.nearArm = {1.4f, 0.3f};
        p.farArm = {-1.3f, 0.4f};
        p.scarfLift = 0.0f;
        break;
    case 5: // starting to fall: legs reach down for the ground
        p.torso = 8.2f;
        p.nearLeg = {{25.5f, 41.5f}, false};
        p.farLeg = {{21.5f, 42.5f}, false};
        p.nearArm = {1.6f, 0.2f};
        p.farArm = {-1.1f, 0.3f};
        p.scarfLift = -0.5f;
        break;
    default: // falling fast: stretched, arms thrown up
        p.torso = 9.2f;
        p.hip.y = 36.5f;
        p.head = {0.5f, 0.4f};
        p.nearLeg = {{25.0f, 43.5f}, false};
        p.farLeg = {{21.0f, 44.5f}, true};
        p.nearArm = {1.9f, -0.3f};
        p.farArm = {-2.4f, -0.5f};
        p.scarfLift = -1.0f;
        break;
    }
    p.scarfWave = float(stage);
    return p;
}

} // namespace

Image makePlayerSheet() {
    Image sheet(P * kPlayerCols, P * kPlayerRows);
    for (int i = 0; i < 8; ++i)
        placeCell(sheet, drawPlayer(walkPose(i)), i, 3);
    for (int i = 0; i < 6; ++i)
        placeCell(sheet, drawPlayer(idlePose(i)), i, 4);
    for (int i = 0; i < 14; ++i)
        placeCell(sheet, drawPlayer(runPose(i)), i % 10, 7 + i / 10);
    placeCell(sheet, drawPlayer(airPose(0)), 0, 9);
    for (int i = 0; i < 6; ++i)
        placeCell(sheet, drawPlayer(airPose(i + 1)), i, 10);
    return sheet;
}

} // namespace artgen

// Cut-out characters: one skeleton per character, posed by joint angles and
// dressed with filled, outlined shapes. Every fighter frame and every story
// picture of a character is drawn from the same build and look.
#pragma once

#include <QColor>
#include <QPointF>

namespace art {

class Canvas;

// Body proportions in figure units (a standing figure is about 100 tall).
struct Build {
    double headRx = 8, headRy = 9.5;
    double neck = 3;
    double neckW = 6;
    double torso = 30;  // pelvis to the base of the neck
    double chestDepth = 17, waistDepth = 13;
    double chestHalf = 12.5, waistHalf = 9, hipHalf = 10;
    double shoulderHalf = 13, legSpread = 5.5;
    double upperArm = 16, foreArm = 14, armW = 7, foreW = 6, fistR = 3.8;
    double thigh = 22, shin = 21, thighW = 10, shinW = 8;
    double footLen = 12, footH = 4;
};

enum class HairStyle { TopKnot, Bun, Bald, Ponytail, Long, Helmet };
enum class Face { Calm, Fierce, Hurt, Shout, Kind, Snarl };

struct Look {
    QColor line;
    QColor skin, skinShade;
    QColor hair, hairShade;
    QColor top, topShade;
    QColor trim = Qt::transparent;  // collar edge
    bool sleeves = false;           // upper arms covered by the top
    bool longSleeves = false;       // forearms covered too
    QColor belt, beltShade;
    QColor pants, pantsShade;
    QColor boots, bootsShade;
    QColor wraps = Qt::transparent;  // wrist wraps / gauntlets
    bool gloves = false;             // fists coloured like the wraps
    QColor band = Qt::transparent;   // headband
    QColor eyes;
    bool glowEyes = false;
    HairStyle hairStyle = HairStyle::TopKnot;
    QColor beard = Qt::transparent;
    double beardLength = 1.0;  // 1 = trimmed at the chin
    bool goatee = false;       // only a pointed tuft on the chin
    bool old = false;          // lines on the face (large pictures only)
    bool horns = false;
    QColor metal, metalShade;  // helmet
    QColor plate, plateShade;  // shoulder plates
    QColor horn, hornShade;
    bool pauldrons = false;
    double robe = 0;  // robe skirt length below the belt (torso lengths)
    QColor robeColour, robeShade;
    bool female = false;
};

// Absolute segment angles in degrees (see dirv): upper arm / thigh, forearm /
// shin, and the direction of the foot (90 = toes forward, flat).
struct Limb {
    double upper = 0, lower = 0, end = 90;
};

struct Pose {
    double lean = 0;      // torso, positive leans forward
    double headTilt = 0;  // added to the lean for the head
    Limb armNear, armFar, legNear, legFar;
    Face face = Face::Calm;
    double ribbon = -75;  // headband tails / ponytail flow direction
    bool openHands = false;
};

// Draws the figure seen from the side, facing +x, pelvis at the origin, in
// figure units (the canvas transform places it).
void drawSide(Canvas& c, const Build& b, const Look& l, const Pose& q);

// Where the near hand of a side-view pose ends up (figure units).
QPointF sideHand(const Build& b, const Pose& q);

// Front view: angles measured in the picture plane, 0 = hanging down,
// positive = away from the body's centre line.
struct FrontLimb {
    double upper = 8, lower = 4;
};
struct FrontPose {
    FrontLimb armLeft, armRight;  // picture left / right
    double legOut = 3;
    Face face = Face::Calm;
    double headTurn = 0;  // -1..1, small sideways glance of the eyes
};
void drawFront(Canvas& c, const Build& b, const Look& l, const FrontPose& q);

// The head alone, front view, centred at the origin; used for portraits too.
// Hair that falls behind the shoulders is drawn only with `backHair`.
void drawFrontHead(Canvas& c, const Build& b, const Look& l, Face face, double glance = 0,
                   bool backHair = true);
void drawFrontBackHair(Canvas& c, const Build& b, const Look& l);

}  // namespace art

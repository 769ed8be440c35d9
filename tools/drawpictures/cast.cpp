/*
 * Holds the cast as plain data: each function fills a fresh Character with body measures and
 * colours and returns it by value. A measure or flag that a function does not set keeps what Build
 * or Look starts with, so a change to those defaults reaches some characters and not others.
 * Measures are in figure units and become pixels through the scale the drawing code puts into the
 * canvas, so two builds compare on screen only after scaling.
 */
#include "cast.h"

namespace art {

// The hero's frames are drawn from this build at a scale of 0.72 and must fit fixed sizes, or
// making them throws. The standing figure may take 53 x 73 pixels, so check every pose after
// lengthening or widening anything here.
Character tamo()
{
    Character c;
    Build& b = c.build;
    b.headRx = 8.6;
    b.headRy = 10.0;
    b.neckW = 7;
    b.chestDepth = 20;
    b.waistDepth = 15;
    b.chestHalf = 14;
    b.waistHalf = 10.5;
    b.hipHalf = 11;
    b.shoulderHalf = 14.5;
    b.legSpread = 6;
    b.armW = 8.4;
    b.foreW = 7.4;
    b.fistR = 4.4;
    // Thigh and shin add up to 40 units, about 29 pixels of leg at the hero's scale.
    b.thigh = 20.5;
    b.shin = 19.5;
    b.thighW = 12;
    b.shinW = 9.4;
    b.footLen = 12.5;
    b.footH = 4.5;
    Look& l = c.look;
    l.line = QColor(22, 24, 46);
    l.skin = QColor(238, 188, 142);
    l.skinShade = QColor(196, 136, 100);
    l.hair = QColor(44, 38, 56);
    l.hairShade = QColor(28, 24, 36);
    l.top = QColor(50, 110, 214);
    l.topShade = QColor(30, 68, 156);
    l.trim = QColor(160, 212, 255);
    l.belt = QColor(240, 184, 64);
    l.beltShade = QColor(188, 124, 36);
    l.pants = QColor(34, 54, 120);
    l.pantsShade = QColor(22, 34, 84);
    l.boots = QColor(104, 70, 48);
    l.bootsShade = QColor(70, 46, 32);
    l.wraps = QColor(120, 178, 246);
    l.band = QColor(96, 186, 255);
    l.eyes = QColor(60, 110, 170);
    l.hairStyle = HairStyle::TopKnot;
    return c;
}

// The opponent's frames use this build at a scale of 0.6, under the same rule: his idle figure may
// take 64 x 65 pixels.
Character korvax()
{
    Character c;
    Build& b = c.build;
    b.headRx = 7.6;
    b.headRy = 9.0;
    b.neckW = 8;
    b.torso = 33;
    b.chestDepth = 29;
    b.waistDepth = 19;
    b.chestHalf = 16;
    b.waistHalf = 12;
    b.hipHalf = 12;
    b.shoulderHalf = 17;
    b.legSpread = 6.5;
    b.upperArm = 17;
    b.foreArm = 15;
    // Broader than Tamo's 8.4, yet nearly the same on screen: 11 x 0.6 is 6.6 pixels, against 8.4
    // x 0.72, about 6.
    b.armW = 11;
    b.foreW = 10;
    b.fistR = 5.4;
    b.thigh = 19;
    b.shin = 18;
    b.thighW = 13.5;
    b.shinW = 11;
    b.footLen = 13;
    b.footH = 4.5;
    Look& l = c.look;
    l.line = QColor(30, 10, 16);
    l.skin = QColor(200, 184, 190);
    l.skinShade = QColor(146, 126, 140);
    l.hair = QColor(40, 30, 40);
    l.hairShade = QColor(26, 18, 26);
    // Armoured from head to foot: the dark plate of his portrait, red only at the shoulders,
    // the chest and the belt.
    l.top = QColor(74, 66, 88);
    l.topShade = QColor(44, 38, 56);
    l.sleeves = true;
    l.longSleeves = true;
    // Alpha 0: painting with this colour leaves what lies beneath it as it was.
    l.trim = Qt::transparent;
    l.belt = QColor(176, 30, 38);
    l.beltShade = QColor(106, 14, 24);
    // The same pair as the top, so that body and legs read as one suit; change both together.
    l.pants = QColor(74, 66, 88);
    l.pantsShade = QColor(44, 38, 56);
    l.boots = QColor(66, 60, 80);
    l.bootsShade = QColor(38, 34, 50);
    l.wraps = QColor(66, 60, 80);
    l.gloves = true;
    l.eyes = QColor(255, 84, 40);
    l.glowEyes = true;
    l.hairStyle = HairStyle::Helmet;
    l.beard = QColor(46, 34, 44);
    l.goatee = true;
    l.horns = true;
    // The metal repeats the colours of the boots and, below, the plate repeats those of the belt.
    // Each pair has to be edited in both places to stay matched.
    l.metal = QColor(66, 60, 80);
    l.metalShade = QColor(38, 34, 50);
    l.plate = QColor(176, 30, 38);
    l.plateShade = QColor(106, 14, 24);
    l.horn = QColor(226, 214, 182);
    l.hornShade = QColor(160, 144, 118);
    l.pauldrons = true;
    return c;
}

// Neither chestDepth nor waistDepth is set here or for the three characters that follow; only Tamo
// and Korvax, whose fight frames are drawn by drawSide(), have their own.
Character hanuvel()
{
    Character c;
    Build& b = c.build;
    b.headRx = 8.6;
    b.headRy = 9.6;
    b.neckW = 9;
    b.torso = 32;
    b.chestHalf = 18;
    // Wider than the hips at 13.5, the reverse of Tamo, Piret and Ostrel, which gives him his
    // heavy middle.
    b.waistHalf = 15;
    b.hipHalf = 13.5;
    b.shoulderHalf = 18.5;
    b.legSpread = 7;
    b.armW = 10.5;
    b.foreW = 9.5;
    b.fistR = 5.2;
    b.thighW = 13;
    b.shinW = 10.5;
    b.thigh = 21;
    b.shin = 20;
    Look& l = c.look;
    l.line = QColor(26, 22, 18);
    l.skin = QColor(150, 98, 66);
    l.skinShade = QColor(108, 66, 44);
    l.hair = QColor(30, 24, 22);
    l.hairShade = QColor(18, 14, 12);
    l.top = QColor(70, 132, 70);
    l.topShade = QColor(42, 88, 46);
    l.trim = QColor(210, 196, 120);
    l.belt = QColor(120, 70, 40);
    l.beltShade = QColor(80, 44, 24);
    l.pants = QColor(116, 88, 60);
    l.pantsShade = QColor(80, 58, 38);
    l.boots = QColor(60, 44, 34);
    l.bootsShade = QColor(38, 28, 22);
    l.wraps = QColor(200, 180, 140);
    l.eyes = QColor(70, 50, 30);
    l.hairStyle = HairStyle::Bald;
    l.beard = QColor(34, 28, 26);
    return c;
}

Character piret()
{
    Character c;
    Build& b = c.build;
    b.headRx = 7.6;
    b.headRy = 9.0;
    b.neckW = 5;
    b.torso = 28;
    b.chestHalf = 10.5;
    b.waistHalf = 7.5;
    b.hipHalf = 10;
    b.shoulderHalf = 11;
    b.legSpread = 5;
    b.armW = 5.6;
    b.foreW = 5;
    b.fistR = 3.3;
    b.thighW = 8.6;
    b.shinW = 6.8;
    // Legs of 43 units under a torso of 28 make her slender; Tamo's legs come to 40.
    b.thigh = 22;
    b.shin = 21;
    Look& l = c.look;
    l.line = QColor(36, 18, 40);
    l.skin = QColor(246, 206, 176);
    l.skinShade = QColor(210, 150, 126);
    l.hair = QColor(206, 82, 44);
    l.hairShade = QColor(146, 48, 28);
    l.top = QColor(140, 66, 176);
    l.topShade = QColor(92, 38, 126);
    l.trim = QColor(236, 190, 250);
    l.sleeves = true;
    l.belt = QColor(236, 222, 240);
    l.beltShade = QColor(180, 160, 190);
    l.pants = QColor(196, 190, 206);
    l.pantsShade = QColor(146, 138, 160);
    l.boots = QColor(80, 40, 70);
    l.bootsShade = QColor(52, 26, 46);
    l.eyes = QColor(60, 140, 90);
    l.hairStyle = HairStyle::Ponytail;
    l.female = true;
    return c;
}

Character ostrel()
{
    Character c;
    Build& b = c.build;
    b.headRx = 7.4;
    b.headRy = 9.4;
    b.neckW = 5.5;
    b.torso = 32;
    b.chestHalf = 12;
    b.waistHalf = 9;
    b.hipHalf = 9.5;
    b.shoulderHalf = 12.5;
    b.armW = 6.2;
    b.foreW = 5.6;
    // With the shin this makes 49 units, the longest legs set in this file.
    b.thigh = 25;
    b.shin = 24;
    b.thighW = 9;
    b.shinW = 7.2;
    Look& l = c.look;
    l.line = QColor(40, 26, 18);
    l.skin = QColor(228, 190, 158);
    l.skinShade = QColor(184, 142, 112);
    l.hair = QColor(222, 222, 232);
    l.hairShade = QColor(160, 160, 178);
    l.top = QColor(230, 138, 40);
    l.topShade = QColor(172, 90, 24);
    l.trim = QColor(120, 40, 30);
    l.sleeves = true;
    l.longSleeves = true;
    // The belt has the same colour as the trim, so the two must change together to keep matching.
    l.belt = QColor(120, 40, 30);
    l.beltShade = QColor(80, 24, 18);
    l.pants = QColor(70, 56, 50);
    l.pantsShade = QColor(46, 36, 32);
    l.boots = QColor(56, 40, 32);
    l.bootsShade = QColor(36, 26, 20);
    l.eyes = QColor(120, 90, 50);
    l.hairStyle = HairStyle::Long;
    l.robe = 1.15;
    // A slightly darker orange than the top, 214 against 230 in red, so the two can be told apart
    // where they meet.
    l.robeColour = QColor(214, 122, 34);
    l.robeShade = QColor(160, 82, 22);
    return c;
}

Character mentor()
{
    Character c;
    Build& b = c.build;
    // Only the head is measured here; the rest of his body is Build's default, so he changes
    // whenever that does.
    b.headRx = 7.8;
    b.headRy = 9.4;
    Look& l = c.look;
    l.line = QColor(34, 24, 20);
    l.skin = QColor(226, 178, 140);
    l.skinShade = QColor(176, 124, 94);
    l.hair = QColor(236, 232, 226);
    l.hairShade = QColor(176, 170, 166);
    l.top = QColor(128, 44, 38);
    l.topShade = QColor(84, 26, 24);
    l.trim = QColor(236, 190, 90);
    l.sleeves = true;
    l.longSleeves = true;
    l.belt = QColor(236, 190, 90);
    l.beltShade = QColor(170, 124, 50);
    l.pants = QColor(60, 40, 36);
    l.pantsShade = QColor(40, 26, 22);
    // Boots and trousers share both colours, so nothing but an outline or shadow can separate
    // them.
    l.boots = QColor(60, 40, 36);
    l.bootsShade = QColor(40, 26, 22);
    l.eyes = QColor(90, 70, 50);
    l.hairStyle = HairStyle::Bun;
    l.beard = QColor(238, 236, 230);
    return c;
}

}  // namespace art

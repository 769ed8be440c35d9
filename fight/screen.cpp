#include "fight/screen.h"

#include "toolkit/program.h"

namespace fight {

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

Picture frame(const char* asset) { return Picture::fromAsset(std::string("fight/") + asset); }

constexpr Colour kArena = kBlack;
constexpr Twips kPipTop = 0;
constexpr Twips pipLeft(int place) { return static_cast<Twips>(120 * place); }

LabelStyle banner(Colour colour)
{
    return {.colour = colour, .transparent = true, .pointSize = 24};
}
LabelStyle perfect(Colour colour) { return {.colour = colour, .transparent = true}; }

}  // namespace

fight1::fight1(Program& program)
    : Screen(program, {.caption = "Sky Lantern",
                       .clientWidth = 5895,
                       .clientHeight = 3750,
                       .minimiseBox = true,
                       .maximiseBox = false,
                       .background = kArena}),
      Command2(*this, {2280, 3360, 1455, 375}, "Restart", [this] { Command2_Click(); }),
      Command1(*this, {2280, 3360, 1455, 375}, "START", [this] { Command1_Click(); }),
      Picture1(*this, {0, 0, 5895, 3015}, {.background = kArena}),
      Command3(Picture1, {2160, 2400, 1575, 495}, "Continue", [this] { Command3_Click(); }),
      Picture3(Picture1, {4440, 120, 1290, 300}, {.background = kArena}),
      Picture2(Picture1, {120, 120, 1290, 300}, {.background = kArena}),
      fireball(Picture1, 3480, 1680, frame("fireball.bmp")),
      Label5(Picture1, {120, 720, 1095, 255}, "Perfect!!!", perfect(kRed)),
      Label4(Picture1, {4680, 720, 735, 255}, "Perfect!!!", perfect(kBlue)),
      Label2(Picture1, {1440, 720, 3015, 735}, "Korvax WINS!", banner(kRed)),
      Label1(Picture1, {1560, 1200, 2775, 615}, "Tamo WINS!", banner(kRed)),
      Player{{ImageBox(Picture1, 4920, 1800, frame("hero_stand.bmp")),
              ImageBox(Picture1, 120, 1920, frame("korvax_idle.bmp"))}},
      Image26(Picture2, pipLeft(9), kPipTop, frame("pip_red.bmp")),
      Image25(Picture2, pipLeft(8), kPipTop, frame("pip_red.bmp")),
      Image24(Picture2, pipLeft(7), kPipTop, frame("pip_red.bmp")),
      Image23(Picture2, pipLeft(6), kPipTop, frame("pip_red.bmp")),
      Image22(Picture2, pipLeft(5), kPipTop, frame("pip_red.bmp")),
      Image21(Picture2, pipLeft(4), kPipTop, frame("pip_red.bmp")),
      Image20(Picture2, pipLeft(3), kPipTop, frame("pip_red.bmp")),
      Image19(Picture2, pipLeft(2), kPipTop, frame("pip_red.bmp")),
      Image18(Picture2, pipLeft(1), kPipTop, frame("pip_red.bmp")),
      Image17(Picture2, pipLeft(0), kPipTop, frame("pip_red.bmp")),
      Image36(Picture3, pipLeft(9), kPipTop, frame("pip_blue.bmp")),
      Image35(Picture3, pipLeft(8), kPipTop, frame("pip_blue.bmp")),
      Image34(Picture3, pipLeft(7), kPipTop, frame("pip_blue.bmp")),
      Image33(Picture3, pipLeft(6), kPipTop, frame("pip_blue.bmp")),
      Image32(Picture3, pipLeft(5), kPipTop, frame("pip_blue.bmp")),
      Image31(Picture3, pipLeft(4), kPipTop, frame("pip_blue.bmp")),
      Image30(Picture3, pipLeft(3), kPipTop, frame("pip_blue.bmp")),
      Image29(Picture3, pipLeft(2), kPipTop, frame("pip_blue.bmp")),
      Image28(Picture3, pipLeft(1), kPipTop, frame("pip_blue.bmp")),
      Image27(Picture3, pipLeft(0), kPipTop, frame("pip_blue.bmp")),
      Image1(*this, 0, 0, frame("hero_idle.bmp")),
      Image2(*this, 0, 0, frame("hero_idle.bmp")),
      Image3(*this, 0, 0, frame("hero_idle.bmp")),
      Image4(*this, 0, 0, frame("hero_idle.bmp")),
      Image5(*this, 0, 0, frame("hero_stand.bmp")),
      Image6(*this, 0, 0, frame("hero_jump.bmp")),
      Image7(*this, 0, 0, frame("hero_duck.bmp")),
      Image8(*this, 0, 0, frame("hero_punch.bmp")),
      Image9(*this, 0, 0, frame("hero_block.bmp")),
      Image10(*this, 0, 0, frame("hero_kick.bmp")),
      Image11(*this, 0, 0, frame("hero_kick.bmp")),
      Image44(*this, 0, 0, frame("hero_hurt.bmp")),
      Image45(*this, 0, 0, frame("hero_hurt.bmp")),
      Image46(*this, 0, 0, frame("hero_hurt.bmp")),
      Image47(*this, 0, 0, frame("hero_hurt.bmp")),
      Image16(*this, 0, 0, frame("korvax_idle.bmp")),
      Image37(*this, 0, 0, frame("korvax_idle.bmp")),
      Image38(*this, 0, 0, frame("korvax_step.bmp")),
      Image39(*this, 0, 0, frame("korvax_idle.bmp")),
      Image40(*this, 0, 0, frame("korvax_step.bmp")),
      Image41(*this, 0, 0, frame("korvax_kick.bmp")),
      Image42(*this, 0, 0, frame("korvax_kick.bmp")),
      Image43(*this, 0, 0, frame("korvax_punch.bmp")),
      Image12(*this, 0, 0, frame("korvax_hurt.bmp")),
      Image13(*this, 0, 0, frame("korvax_hurt.bmp")),
      Image14(*this, 0, 0, frame("korvax_hurt.bmp")),
      Image15(*this, 0, 0, frame("korvax_hurt.bmp")),
      walk(program.pump(), 19ms, [this] { walk_Timer(); }),
      hitt(program.pump(), 22ms, [this] { hitt_Timer(); }),
      compunch(program.pump(), 22ms, [this] { compunch_Timer(); }),
      kick22(program.pump(), 22ms, [this] { kick22_Timer(); }),
      Hit1(program.pump(), 22ms, [this] { Hit1_Timer(); }),
      Kick(program.pump(), 22ms, [this] { Kick_Timer(); }),
      Block(program.pump(), 22ms, [this] { Block_Timer(); }),
      Space(program.pump(), 22ms, [this] { Space_Timer(); }),
      Duck(program.pump(), 22ms, [this] { Duck_Timer(); }),
      Y(program.pump(), 22ms, [this] { Y_Timer(); }),
      Game(program.pump(), 22ms, [] {}),
      X(program.pump(), 22ms, [this] { X_Timer(); })
{
    for (ImageBox* catalogued :
         {&Image1,  &Image2,  &Image3,  &Image4,  &Image5,  &Image6,  &Image7,
          &Image8,  &Image9,  &Image10, &Image11, &Image44, &Image45, &Image46,
          &Image47, &Image16, &Image37, &Image38, &Image39, &Image40, &Image41,
          &Image42, &Image43, &Image12, &Image13, &Image14, &Image15}) {
        catalogued->hide();
    }
    for (Control* hidden : {static_cast<Control*>(&Command2), static_cast<Control*>(&Command3),
                            static_cast<Control*>(&fireball), static_cast<Control*>(&Label5),
                            static_cast<Control*>(&Label4), static_cast<Control*>(&Label2),
                            static_cast<Control*>(&Label1)}) {
        hidden->hide();
    }
    setFocusOrder({&Picture1, &Command1, &Picture2, &Picture3, &Command2, &Command3});
    // A key that brings up Continue after a win does only that.
    setKeyDownHandler([this](std::int16_t KeyCode, std::int16_t Shift) {
        const bool continueWasHidden = !Command3.isVisible();
        Form_KeyDown(KeyCode, Shift);
        return isFightKey(KeyCode) || (continueWasHidden && Command3.isVisible());
    });
    Form_Load();
}

void fight1::Form_Load()
{
    setKeyPreview(true);
    WalkStep = 35;
}

void fight1::Command1_Click()
{
    Game.setEnabled(true);
    walk.setEnabled(true);
    Command1.hide();
    Command2.show();
}

void fight1::Command2_Click()
{
    Game.setEnabled(false);
    walk.setEnabled(false);
    opponent().setLeft(120);
    hero().setLeft(4800);
    Command2.hide();
    Command1.show();
    OpponentHits = 0;
    HeroHits = 0;
    showAllPips();
    fireball.hide();
    Label4.hide();
    Label1.hide();
    Label2.hide();
    Label5.hide();
}

void fight1::Command3_Click() { moveOn(); }

void fight1::showAllPips()
{
    for (ImageBox* pip : {&Image26, &Image25, &Image24, &Image23, &Image22, &Image21, &Image20,
                          &Image19, &Image18, &Image17, &Image36, &Image35, &Image34, &Image33,
                          &Image32, &Image31, &Image30, &Image29, &Image28, &Image27}) {
        pip->show();
    }
}

void fight1::showFrame(ImageBox& fighter, const ImageBox& frame)
{
    fighter.setPicture(frame.picture());
}

void fight1::frameWait() { fight::frameWait(program().pump()); }

void fight1::walkKeepingFrameWait() { fight::walkKeepingFrameWait(program().pump(), walk); }

}  // namespace fight

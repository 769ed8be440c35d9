#include "toolkit/gamepad.h"

#include "toolkit/keys.h"
#include "toolkit/program.h"
#include "toolkit/qt/keymap.h"
#include "toolkit/qt/native.h"
#include "toolkit/sdl/library.h"
#include "toolkit/sdl/subsystems.h"
#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <array>
#include <cstdio>
#include <map>

namespace toolkit {

namespace {

using namespace std::chrono_literals;

// Without a controller, how often to look for one: a few times a second.
constexpr auto kLookForController = 250ms;
// With one in use, how often to read it: every 60 Hz frame.
constexpr auto kReadController = 16ms;
// With one at rest, untouched for a while and holding no key: a few times a second, and
// besides whenever the game's thread wakes for something else, as it does all through a match.
constexpr auto kReadRestingController = 125ms;
constexpr auto kRestsAfter = 5s;
// The left stick presses its arrow once tilted half way, and lets go once back within a
// quarter, so that a stick resting near the middle never flickers a key.
constexpr Sint16 kStickPressesAt = 16384;
constexpr Sint16 kStickLetsGoAt = 8192;
// Events taken from SDL's queue at a time.
constexpr int kEventsPerRead = 32;

enum class Repeats { No, Yes };

// -1, 0 or 1: which way the stick is tilted along one axis, given how it was tilted before.
int tiltOf(Sint16 value, int before)
{
    if (value <= -kStickPressesAt || (before < 0 && value <= -kStickLetsGoAt)) {
        return -1;
    }
    if (value >= kStickPressesAt || (before > 0 && value >= kStickLetsGoAt)) {
        return 1;
    }
    return 0;
}

}  // namespace

// The controllers SDL sees, the one that plays, and the keys it holds.
//
// Every wake of the game's thread costs, so a controller at rest is read only a few times a
// second on its own, and otherwise when the thread is awake anyway; the first touch brings the
// reads back to every frame.
class Gamepad::Controllers {
public:
    Controllers(Program& program, const ControllerKeys& keys, KeyRepeat repeat)
        : program_(program),
          keys_(keys),
          look_(
              program.pump(), kLookForController, [this] { read(); }, TimeBase::Wall),
          read_(
              program.pump(), kReadController, [this] { read(); }, TimeBase::Wall),
          readResting_(
              program.pump(), kReadRestingController, [this] { read(); }, TimeBase::Wall),
          firstRepeat_(
              program.pump(), repeat.delay, [this] { startRepeating(); }, TimeBase::Wall),
          repeat_(
              program.pump(), repeat.interval, [this] { repeatHeldArrow(); }, TimeBase::Wall)
    {
        look_.setEnabled(true);
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                         &awake_, [this] { readIfRestingAndDue(); });
    }

    ~Controllers()
    {
        if (playing_ != nullptr) {
            sdl_->GameControllerClose(playing_);
        }
        if (sdl_ != nullptr) {
            detail::stopSdl(SDL_INIT_GAMECONTROLLER);
        }
    }
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

private:
    // SDL comes up at the first look, once the title screen is showing, and on the game
    // thread, which is where its events are read.
    bool bringUpSdl()
    {
        const detail::SdlStart start = detail::tryStartSdl(SDL_INIT_GAMECONTROLLER);
        if (!start.tried) {
            return false;  // the sound thread is busy with SDL: look again next time
        }
        if (start.problem) {
            std::fprintf(stderr, "%s: no game controllers: %s\n", program_invocation_short_name,
                         start.problem->c_str());
            look_.setEnabled(false);
            return false;
        }
        sdl_ = detail::sdl();
        return true;
    }

    [[nodiscard]] Nanoseconds wallNow() const { return program_.pump().timeOf(TimeBase::Wall); }

    void readIfRestingAndDue()
    {
        if (readResting_.isEnabled() && wallNow() - lastRead_ >= kReadController) {
            read();
        }
    }

    void read()
    {
        lastRead_ = wallNow();
        if (sdl_ == nullptr && !bringUpSdl()) {
            return;
        }
        sdl_->PumpEvents();
        std::array<SDL_Event, kEventsPerRead> events{};
        int count = 0;
        while ((count = sdl_->PeepEvents(events.data(), kEventsPerRead, SDL_GETEVENT,
                                         SDL_FIRSTEVENT, SDL_LASTEVENT))
               > 0) {
            for (int i = 0; i < count; ++i) {
                handle(events.at(static_cast<std::size_t>(i)));
            }
        }
        if (read_.isEnabled() && holds_.empty() && lastRead_ - lastTouch_ >= kRestsAfter) {
            read_.setEnabled(false);
            readResting_.setEnabled(true);
        }
    }

    void handle(const SDL_Event& event)
    {
        switch (event.type) {
            case SDL_CONTROLLERDEVICEADDED:
                if (playing_ == nullptr) {
                    pickUp(event.cdevice.which);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (event.cdevice.which == playingId_) {
                    drop();
                    pickUpAnother(event.cdevice.which);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (event.cbutton.which == playingId_) {
                    button(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.which == playingId_) {
                    stick(event.caxis.axis, event.caxis.value);
                }
                break;
            default:
                break;  // SDL's other news is not for us
        }
    }

    void pickUp(int deviceIndex)
    {
        playing_ = sdl_->GameControllerOpen(deviceIndex);
        if (playing_ == nullptr) {
            return;
        }
        playingId_ = sdl_->JoystickInstanceID(sdl_->GameControllerGetJoystick(playing_));
        look_.setEnabled(false);
        readEveryFrame();
    }

    // Since the last touch, the controller is in use.
    void readEveryFrame()
    {
        lastTouch_ = wallNow();
        readResting_.setEnabled(false);
        read_.setEnabled(true);
    }

    void drop()
    {
        letGoOfEverything();
        sdl_->GameControllerClose(playing_);
        playing_ = nullptr;
        playingId_ = -1;
        read_.setEnabled(false);
        readResting_.setEnabled(false);
        look_.setEnabled(true);
    }

    // The first controller still plugged in after `gone` was pulled out, if any, plays on.
    void pickUpAnother(SDL_JoystickID gone)
    {
        for (int index = 0; index < sdl_->NumJoysticks() && playing_ == nullptr; ++index) {
            if (sdl_->IsGameController(index) == SDL_TRUE
                && sdl_->JoystickGetDeviceInstanceID(index) != gone) {
                pickUp(index);
            }
        }
    }

    void button(Uint8 which, bool down)
    {
        auto [key, repeats] = keyOf(static_cast<SDL_GameControllerButton>(which));
        // Start pressed while Back is held stands for the Guide button, which not every
        // controller has; its release lets go of whichever key its press held.
        if (which == SDL_CONTROLLER_BUTTON_START) {
            if (down) {
                startPresses_ = holds_.contains(keys_.back) ? keys_.guide : keys_.start;
            }
            key = startPresses_;
        }
        if (key == 0) {
            return;
        }
        if (down) {
            hold(key, repeats);
        } else {
            letGo(key);
        }
    }

    [[nodiscard]] std::pair<std::int16_t, Repeats> keyOf(SDL_GameControllerButton which) const
    {
        switch (which) {
            case SDL_CONTROLLER_BUTTON_A:
                return {keys_.south, Repeats::No};
            case SDL_CONTROLLER_BUTTON_B:
                return {keys_.east, Repeats::No};
            case SDL_CONTROLLER_BUTTON_X:
                return {keys_.west, Repeats::No};
            case SDL_CONTROLLER_BUTTON_Y:
                return {keys_.north, Repeats::No};
            case SDL_CONTROLLER_BUTTON_START:
                return {keys_.start, Repeats::No};
            case SDL_CONTROLLER_BUTTON_BACK:
                return {keys_.back, Repeats::No};
            case SDL_CONTROLLER_BUTTON_GUIDE:
                return {keys_.guide, Repeats::No};
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return {keys_.up, Repeats::Yes};
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return {keys_.down, Repeats::Yes};
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return {keys_.left, Repeats::Yes};
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return {keys_.right, Repeats::Yes};
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return {keys_.leftShoulder, Repeats::No};
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return {keys_.rightShoulder, Repeats::No};
            default:
                return {0, Repeats::No};
        }
    }

    void stick(Uint8 axis, Sint16 value)
    {
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
            tilt(stickX_, value, key::Left, key::Right);
        } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
            tilt(stickY_, value, key::Up, key::Down);
        }
    }

    void tilt(int& tilted, Sint16 value, std::int16_t backKey, std::int16_t forthKey)
    {
        const int now = tiltOf(value, tilted);
        if (now == tilted) {
            return;
        }
        if (tilted != 0) {
            letGo(tilted < 0 ? backKey : forthKey);
        }
        tilted = now;
        if (now != 0) {
            hold(now < 0 ? backKey : forthKey, Repeats::Yes);
        }
    }

    // A key is down while anything holds it: the D-pad and the stick can hold the same arrow.
    void hold(std::int16_t key, Repeats repeats)
    {
        readEveryFrame();
        if (++holds_[key] == 1) {
            send(QEvent::KeyPress, key, false);
        }
        // The arrow pressed last repeats, as on a keyboard; the other buttons never stop it.
        if (repeats == Repeats::Yes) {
            repeating_ = key;
            repeat_.setEnabled(false);
            firstRepeat_.setEnabled(false);
            firstRepeat_.setEnabled(true);
        }
    }

    void letGo(std::int16_t key)
    {
        readEveryFrame();
        const auto held = holds_.find(key);
        if (held == holds_.end() || --held->second > 0) {
            return;
        }
        holds_.erase(held);
        if (key == repeating_) {
            stopRepeating();
        }
        send(QEvent::KeyRelease, key, false);
    }

    void letGoOfEverything()
    {
        stopRepeating();
        for (const auto& [key, holders] : holds_) {
            send(QEvent::KeyRelease, key, false);
        }
        holds_.clear();
        stickX_ = 0;
        stickY_ = 0;
    }

    void startRepeating()
    {
        firstRepeat_.setEnabled(false);
        repeat_.setEnabled(true);
        repeatHeldArrow();
    }

    void stopRepeating()
    {
        repeating_ = 0;
        firstRepeat_.setEnabled(false);
        repeat_.setEnabled(false);
    }

    // A repeat comes as the desktop sends one: the key up and down again, both marked repeated.
    void repeatHeldArrow()
    {
        send(QEvent::KeyRelease, repeating_, true);
        send(QEvent::KeyPress, repeating_, true);
    }

    // Queued for the shown screen's window like a key from the window system: the pump handles
    // it at once, in the millisecond of game time it opens, before any timer due then.
    void send(QEvent::Type type, std::int16_t key, bool repeated)
    {
        const std::vector<std::string> shown = program_.screens().visible();
        if (shown.empty()) {
            return;
        }
        QWindow* window = program_.screens().find(shown.back())->window().windowHandle();
        QCoreApplication::postEvent(
            window, new detail::GameKeyEvent(type, detail::qtKey(key), Qt::NoModifier, QString(),
                                             repeated));
    }

    Program& program_;
    ControllerKeys keys_;
    Timer look_;
    Timer read_;
    Timer readResting_;
    QObject awake_;  // while it lives, each wake of the game's thread may read a resting controller
    Nanoseconds lastRead_{0};
    Nanoseconds lastTouch_{0};
    Timer firstRepeat_;
    Timer repeat_;
    const detail::SdlLibrary* sdl_ = nullptr;  // once SDL's controllers are up
    SDL_GameController* playing_ = nullptr;
    SDL_JoystickID playingId_ = -1;
    std::map<std::int16_t, int> holds_;  // how many buttons hold each key down
    std::int16_t repeating_ = 0;
    std::int16_t startPresses_ = 0;  // the key Start's last press held
    int stickX_ = 0;                 // -1 left, 1 right
    int stickY_ = 0;                 // -1 up, 1 down
};

Gamepad::Gamepad(Program& program, const ControllerKeys& keys, KeyRepeat repeat)
    : controllers_(std::make_unique<Controllers>(program, keys, repeat))
{
}

Gamepad::~Gamepad() = default;

}  // namespace toolkit

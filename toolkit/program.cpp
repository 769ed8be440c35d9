/*
 * Makes the game's screens, passes play from one to the next and ends the program. Screens keeps
 * the defined order, with its factories, apart from the list of screens made: show looks in the
 * second and, finding nothing, calls a factory from the first, so the order must be defined before
 * a screen is shown. Program owns both the screens and the pump they put work off to.
 */
#include "toolkit/program.h"

#include "toolkit/screen.h"
#include "toolkit/sound.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace toolkit {

// ---- Screens

Screens::Screens(Program& program) : program_(program) {}

Screens::~Screens()
{
    // Later screens go first, as they were created last.
    while (!screens_.empty()) {
        screens_.pop_back();
    }
}

void Screens::defineInOrder(std::vector<Definition> order)
{
    // Lookups by name stop at the first match, so a second screen of the same name could never be
    // reached.
    for (auto first = order.begin(); first != order.end(); ++first) {
        for (auto later = first + 1; later != order.end(); ++later) {
            if (first->name == later->name) {
                throw std::invalid_argument("two screens are named " + first->name);
            }
        }
    }
    order_ = std::move(order);
}

const Screens::Definition& Screens::definitionOf(const std::string& name) const
{
    for (const Definition& definition : order_) {
        if (definition.name == name) {
            return definition;
        }
    }
    throw std::invalid_argument("no screen is named " + name);
}

Screen& Screens::showFirst() { return show(order_.at(0).name); }

Screen& Screens::show(const std::string& name)
{
    Screen* screen = find(name);
    if (screen == nullptr) {
        // The factory runs before the entry is added, so find does not know a screen while it is
        // being made. Growth of the list moves only the pointers, so references to screens hold.
        screens_.emplace_back(name, definitionOf(name).factory(program_));
        screen = screens_.back().second.get();
    }
    screen->show();
    return *screen;
}

void Screens::moveOn(Screen& current)
{
    for (auto it = order_.begin(); it != order_.end(); ++it) {
        // The last screen fails this test and stays shown. The work given to the pump below waits
        // until the calling handler has returned: queued at depth 2, it is passed over by pumps at
        // depth 3.
        if (find(it->name) == &current && it + 1 != order_.end()) {
            current.hide();
            show((it + 1)->name);
            // The story never goes back to a screen it has left. A screen lives as long as its
            // program, and so its pump.
            program_.pump().onceHandled([&current] { current.giveBackWindow(); });
            return;
        }
    }
}

Screen* Screens::find(const std::string& name) const
{
    for (const auto& [screenName, screen] : screens_) {
        if (screenName == name) {
            return screen.get();
        }
    }
    return nullptr;
}

std::string Screens::nameOf(const Screen& screen) const
{
    for (const auto& [name, made] : screens_) {
        if (made.get() == &screen) {
            return name;
        }
    }
    throw std::invalid_argument("a screen the program did not make");
}

std::vector<std::string> Screens::visible() const
{
    std::vector<std::string> names;
    for (const auto& [name, screen] : screens_) {
        if (screen->isVisible()) {
            names.push_back(name);
        }
    }
    return names;
}

void Screens::hideAll()
{
    for (const auto& entry : screens_) {
        entry.second->hide();
    }
}

void Screens::comeIntoView()
{
    for (const auto& entry : screens_) {
        entry.second->comeIntoView();
    }
}

void Screens::takePlacesOf(const Screens& other)
{
    for (const auto& [name, screen] : screens_) {
        if (const Screen* old = other.find(name)) {
            screen->takePlaceOf(*old);
        }
    }
}

// ---- Program

Program::Program(Clock& clock, EndAction endAction, int nestingLimit)
    : pump_(clock, nestingLimit), screens_(*this), endAction_(std::move(endAction))
{
}

// Members go in reverse order, so the screens are destroyed while the pump still stands.
Program::~Program() = default;

void Program::setSoundEffects(SoundEffects& effects, std::string buttonClick)
{
    soundEffects_ = &effects;
    buttonClick_ = std::move(buttonClick);
}

void Program::playSound(const std::string& effect)
{
    if (soundEffects_ != nullptr && !pump_.isCatchingUp()) {
        soundEffects_->play(effect);
    }
}

void Program::end()
{
    ended_ = true;
    screens_.hideAll();
    if (endAction_) {
        endAction_();
        return;
    }
    // Straight out, with status 0: a handler interrupted in a wait must not resume.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers, hence the flush of all open output streams
    // before it.
    std::_Exit(EXIT_SUCCESS);
}

void Program::run() { pump_.runForever(); }

}  // namespace toolkit

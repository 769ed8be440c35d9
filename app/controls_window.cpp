/*
 * Shows each action's keys and lets the player change them. A click on Change or Add only notes
 * which action is waiting, in listeningFor_ and adding_; the next key press goes to keyPressed,
 * which asks Controls to take it. An accepted key ends the wait, refreshes the rows and saves; a
 * refused one leaves the wait on for another try. Escape and Defaults end the wait as well.
 */
#include "app/controls_window.h"

#include "app/settings.h"
#include "toolkit/key_names.h"

#include <string>

namespace app {

using toolkit::TwipRect;
using toolkit::Twips;

namespace {

// The window's rows and columns, in twips.
constexpr Twips kMargin = 150;
constexpr Twips kRow = 375;
constexpr Twips kButtonHeight = 315;
constexpr Twips kCaptionWidth = 1200;
constexpr Twips kKeysWidth = 1800;
constexpr Twips kButtonWidth = 900;
constexpr Twips kGap = 90;
// The columns add up from the left: keys start at 1350, Change at 3150, Add at 4140, and the
// window is 5190 wide.
constexpr Twips kKeysLeft = kMargin + kCaptionWidth;
constexpr Twips kChangeLeft = kKeysLeft + kKeysWidth;
constexpr Twips kAddLeft = kChangeLeft + kButtonWidth + kGap;
constexpr Twips kWidth = kAddLeft + kButtonWidth + kMargin;
constexpr Twips kTextWidth = kWidth - 2 * kMargin;
// Labels sit this far down in their row, so that their text lines up with the buttons' captions.
constexpr Twips kLabelDrop = 60;
constexpr int kHeadingRows = 1;
constexpr int kMessageRows = 2;
// With eight actions this is 150 + 9 * 375 + 2 * 375 + 315 + 150 = 4740. The message runs from
// 3525 to 4275, where the Defaults button starts; another action in kActions moves both down a
// row.
constexpr Twips kHeight = kMargin + (kHeadingRows + static_cast<int>(kActions.size())) * kRow
                          + kMessageRows * kRow + kButtonHeight + kMargin;

Twips rowTop(int row) { return kMargin + static_cast<Twips>(row) * kRow; }

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

}  // namespace

// `place` is the index in kActions and, below the heading row, the line in the window: place 0
// starts at 525. The callbacks keep a reference to `owner`, which must stay where it is while the
// buttons can be clicked.
ControlsWindow::Row::Row(toolkit::Panel& window, int place, ControlsWindow& owner)
    : caption(window,
              TwipRect{kMargin, rowTop(kHeadingRows + place) + kLabelDrop, kCaptionWidth, kRow},
              kActions.at(static_cast<std::size_t>(place)).caption),
      keys(window, TwipRect{kKeysLeft, rowTop(kHeadingRows + place) + kLabelDrop, kKeysWidth, kRow},
           ""),
      change(
          window, TwipRect{kChangeLeft, rowTop(kHeadingRows + place), kButtonWidth, kButtonHeight},
          "Change", [&owner, place] { owner.listenFor(static_cast<std::size_t>(place), false); }),
      add(window, TwipRect{kAddLeft, rowTop(kHeadingRows + place), kButtonWidth, kButtonHeight},
          "Add", [&owner, place] { owner.listenFor(static_cast<std::size_t>(place), true); })
{
    const std::string action = kActions.at(static_cast<std::size_t>(place)).caption;
    change.setAccessibleName("Change " + action);
    add.setAccessibleName("Add a key to " + action);
}

ControlsWindow::ControlsWindow(Controls& controls, toolkit::SettingsFile& file)
    : controls_(controls),
      file_(file),
      window_("Sky Lantern controls", kWidth, kHeight, toolkit::PanelFocus::Takes),
      heading_(window_, TwipRect{kMargin, rowTop(0), kTextWidth, kRow},
               "Click Change or Add beside an action, then press its key."),
      message_(window_,
               TwipRect{kMargin, rowTop(kHeadingRows + static_cast<int>(kActions.size())),
                        kTextWidth, kMessageRows * kRow},
               ""),
      defaults_(window_,
                TwipRect{kWidth - kMargin - kButtonWidth, kHeight - kMargin - kButtonHeight,
                         kButtonWidth, kButtonHeight},
                "Defaults", [this] { restoreDefaults(); })
{
    // Rows need the panel and their place, so they start empty and are built here. All must exist
    // before showKeys, which dereferences each one.
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        rows_.at(action).emplace(window_, static_cast<int>(action), *this);
    }
    window_.setKeyHandler([this](toolkit::Shortcut key) { keyPressed(key); });
    showKeys();
}

void ControlsWindow::open()
{
    // The Controls object belongs to the caller and may have changed since the rows were last
    // filled.
    showKeys();
    window_.showInFront();
}

void ControlsWindow::listenFor(std::size_t action, bool adding)
{
    // A click on another button before any key comes replaces the action that was waiting.
    listeningFor_ = action;
    adding_ = adding;
    message_.setCaption(std::string("Press the key ") + (adding ? "to add to " : "for ")
                        + kActions.at(action).caption + " (Escape: leave it as it is).");
}

void ControlsWindow::keyPressed(toolkit::Shortcut key)
{
    if (!listeningFor_) {
        return;
    }
    const std::size_t action = *listeningFor_;
    // Caught before Controls sees it, so plain Escape cannot be given to an action here. With
    // Shift, Ctrl or Alt it goes on and is refused.
    if (key.keyCode == toolkit::key::Escape && key.shiftState == toolkit::shift::None) {
        listeningFor_.reset();
        message_.setCaption("");
        return;
    }
    const auto refused = adding_ ? controls_.addKey(action, key) : controls_.setKey(action, key);
    if (refused) {
        message_.setCaption("Not taken: " + *refused + ". Press another key.");
        return;
    }
    listeningFor_.reset();
    message_.setCaption(std::string(kActions.at(action).caption) + ": "
                        + joined(keyNames(controls_.keysOf(action))));
    showKeys();
    saveKeys(file_, controls_);
}

void ControlsWindow::restoreDefaults()
{
    // Without this, the next key pressed would still go to the action that was waiting.
    listeningFor_.reset();
    controls_.restoreDefaults();
    message_.setCaption("Every action has its own key again.");
    showKeys();
    saveKeys(file_, controls_);
}

void ControlsWindow::showKeys()
{
    for (std::size_t action = 0; action < kActions.size(); ++action) {
        rows_.at(action)->keys.setCaption(joined(keyNames(controls_.keysOf(action))));
    }
}

}  // namespace app

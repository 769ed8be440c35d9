#!/usr/bin/python3
"""Plays Sky Lantern as a player who listens to a screen reader: the real game on a private Xvfb,
seen only through AT-SPI, the desktop's accessibility bus, and driven by real keys and clicks.

    screen_reader.py GAME ARTIFACT_DIR SCENARIO

GAME          the skylantern executable
ARTIFACT_DIR  where screenshots are kept (created when missing)
SCENARIO      story: title to closing screen, reading each screen's accessible tree and its focus
                     order, hearing every button's answer, and Tamo's win announced
              defeat: straight to the fight, where Korvax wins and that is announced

It runs itself again in a D-Bus session of its own, with a runtime folder of its own for the
accessibility bus's socket, so that runs side by side never share a bus. It tells the session
that a screen reader runs, as a screen reader does; the game then opens itself to AT-SPI with
nothing else asked of it. Every failure names its scenario and step, and keeps a screenshot as
ARTIFACT_DIR/failure-screen-reader-SCENARIO.png.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SESSION = "SKYLANTERN_SCREEN_READER_SESSION"  # set inside the run's own D-Bus session
if SESSION not in os.environ:
    session_runtime = tempfile.mkdtemp(prefix="skylantern-screen-reader-session.")
    status = subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                            env=dict(os.environ, XDG_RUNTIME_DIR=session_runtime,
                                     **{SESSION: session_runtime})).returncode
    shutil.rmtree(session_runtime, ignore_errors=True)
    sys.exit(status)

# AT-SPI's client joins the session's accessibility bus as it is imported.
import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402

WAIT_SECONDS = 15  # for anything the game has to do in response to input, on a loaded machine

TITLE = "Sky Lantern Second Legend"
SELECTION = "Pick your Character"
BRIEFING = "Tamo"
CHALLENGE = "Surprise"
FIGHT = "Sky Lantern"
CLOSING = " Sorry"

BRIEFING_TEXT = (
    "Okay Tamo now that you are back to earth I need to tell you something there is a very "
    "powerful force thats  stronger than even Zorb's.  I need you to investegate and see who "
    "knows what.  I also know that this force knows about time travel and could destroy you "
    "in the past.  This is all I've heard Do you accept this mission. ")
CHALLENGE_TEXT = ("I would watch out for that power if I were you.  Then then again Im not you. "
                  "Oh Well I guess you will have to DIE!!")
CLOSING_TEXT = ("Sorry this all I have so far, but be sure to check at skylantern.example.org "
                "for updates")

HANUVEL_ANSWER = "Hanuvel's chapter is not written yet. Tamo is the one to choose."
PIRET_ANSWER = "Piret's chapter is still to come. For now, choose Tamo."
OSTREL_ANSWER = "Ostrel waits for a later chapter. Tamo is ready now."
NO_ANSWER = "The mission will wait for you, Tamo. Choose Yes when you are ready."

# What a screen reader must find on each screen, as (role, name), and the order in which Tab
# takes the focus round, starting where the screen puts it.
READS = {
    TITLE: [("image", "A figure raising a sky lantern under the full moon"),
            ("label", "Sky Lantern"), ("push button", "Enter")],
    SELECTION: [("image", "Tamo, Hanuvel, Piret and Ostrel side by side"),
                ("push button", "Tamo"), ("push button", "Hanuvel"), ("push button", "Piret"),
                ("push button", "Ostrel")],
    BRIEFING: [("image", "Tamo in his blue gi and headband"), ("label", BRIEFING_TEXT),
               ("image", "The white-bearded elder who gives Tamo his mission"),
               ("push button", "Yes"), ("push button", "No")],
    CHALLENGE: [("image", "Korvax, horned and red-eyed, in black armour"),
                ("label", CHALLENGE_TEXT), ("push button", "Fight")],
    FIGHT: [("panel", "Arena"), ("push button", "START"), ("panel", "Korvax's pips"),
            ("panel", "Tamo's pips"), ("image", "Tamo"), ("image", "Korvax")],
    CLOSING: [("label", "To be continued"), ("label", CLOSING_TEXT), ("push button", "Quit")],
}
FOCUS_ORDER = {
    TITLE: ["A figure raising a sky lantern under the full moon", "Enter"],
    SELECTION: ["Tamo, Hanuvel, Piret and Ostrel side by side", "Tamo", "Hanuvel", "Piret",
                "Ostrel"],
    BRIEFING: ["Tamo in his blue gi and headband", "Yes", "No"],
    CHALLENGE: ["Korvax, horned and red-eyed, in black armour", "Fight"],
    FIGHT: ["Arena", "START", "Korvax's pips", "Tamo's pips"],
    CLOSING: ["Quit"],
}
# Roles whose every object must carry a name a screen reader can read.
NAMED_ROLES = {"push button", "label", "image", "notification"}

# In the fight screen's client area: where START and Restart take each other's place, and
# Continue.
START_OR_RESTART = (200, 236)
CONTINUE = (198, 178)

if len(sys.argv) != 4 or sys.argv[3] not in ("story", "defeat"):
    sys.exit(f"usage: {sys.argv[0]} GAME ARTIFACT_DIR story|defeat")
GAME, ARTIFACTS, SCENARIO = sys.argv[1:]
os.makedirs(ARTIFACTS, exist_ok=True)
FAILURE_SHOT = os.path.join(ARTIFACTS, f"failure-screen-reader-{SCENARIO}.png")
if os.path.exists(FAILURE_SHOT):
    os.remove(FAILURE_SHOT)
WORK = tempfile.mkdtemp(prefix="skylantern-screen-reader.")
STEP = "setting up"
processes = {}  # name -> Popen, ended in reverse order at exit
heard = []  # (event type, detail, role, name) as the screen reader heard them


class Failure(Exception):
    pass


def step(what):
    global STEP
    STEP = what
    print(f"[screen-reader {SCENARIO}] {what}", flush=True)


def snap(path):
    subprocess.run(["/usr/bin/import", "-window", "root", path], check=False,
                   stderr=subprocess.DEVNULL)


# ---- the X server, the screen reader's session and the game

def start_x():
    step("starting Xvfb")
    read_end, write_end = os.pipe()
    processes["Xvfb"] = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
         "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reported:
        display = reported.readline().strip()
    if not display.isdigit():
        raise Failure("Xvfb did not report its display")
    os.environ["DISPLAY"] = f":{display}"


def say_a_screen_reader_runs():
    """What a screen reader does as it starts: programs on the session then open themselves to
    assistive technology."""
    step("telling the session that a screen reader runs")
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def start_game():
    step("starting the game")
    runtime = os.path.join(WORK, "runtime")
    os.mkdir(runtime, 0o700)
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                                   "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
    environment["XDG_RUNTIME_DIR"] = runtime
    # The run's replay goes into the test's own folder, gone with it.
    environment["XDG_STATE_HOME"] = os.path.join(WORK, "state")
    with open(os.path.join(WORK, "game.err"), "w") as errors:
        processes["game"] = subprocess.Popen([GAME], env=environment, stdout=subprocess.DEVNULL,
                                             stderr=errors)


def game_status():
    return processes["game"].poll()


# ---- listening as a screen reader does

def hear(event):
    source = event.source
    try:
        role, name = source.getRoleName(), source.name
    except GLib.Error:
        role, name = "gone", ""
    heard.append((event.type, event.detail1, role, name))


pyatspi.Registry.registerEventListener(hear, "object:state-changed:showing",
                                       "object:state-changed:focused")


def listen(seconds):
    """Hands the screen reader's events to `hear` for that long."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_until(what, test, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        listen(0.05)
        found = test()
        if found:
            return found
        if game_status() is not None:
            raise Failure(f"the game ended (status {game_status()}) waiting for {what}")
    raise Failure(f"{what} did not come within {seconds}s")


def heard_since(mark, kind, role, name):
    return any(event[0] == kind and event[1] == 1 and event[2] == role and event[3] == name
               for event in heard[mark:])


def expect_announced(mark, role, name, seconds=WAIT_SECONDS):
    """The screen reader hears something come up, in a role it speaks as it comes."""
    wait_until(f'the announcement of {role} "{name}"',
               lambda: heard_since(mark, "object:state-changed:showing", role, name), seconds)


# ---- what the screen reader finds

def the_game():
    game_name = os.path.basename(GAME)
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app is not None and app.name == game_name), None)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def frame_titled(title):
    def find():
        game = the_game()
        if game is None:
            return None
        return next((frame for frame in game if frame is not None and frame.name == title
                     and frame.getRoleName() == "frame" and showing(frame)), None)
    return wait_until(f'the window "{title}" in the accessible tree', find)


def readable(accessible):
    """Every showing object under `accessible`, as (role, name, focused)."""
    for child in accessible:
        if child is None or not showing(child):
            continue
        state = child.getState()
        yield child.getRoleName(), child.name, state.contains(pyatspi.STATE_FOCUSED)
        yield from readable(child)


def expect_screen_reads(title):
    step(f'"{title}": what a screen reader finds there')
    seen = list(readable(frame_titled(title)))
    found = {(role, name) for role, name, _ in seen}
    missing = [item for item in READS[title] if item not in found]
    nameless = [role for role, name, _ in seen if role in NAMED_ROLES and not name]
    if missing or nameless:
        tree = "\n".join(f"    {role} \"{name}\"" for role, name, _ in seen)
        raise Failure(f"missing {missing}, nameless {nameless}; the screen reader finds:\n{tree}")
    return seen


# ---- input

def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=120)


def window_titled(title):
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            f"^{title}$"], capture_output=True, text=True, timeout=WAIT_SECONDS)
    if found.returncode != 0 or not found.stdout.split():
        raise Failure(f'no window titled "{title}"')
    return found.stdout.split()[0]


def focus_window(title):
    window = window_titled(title)
    xdotool("windowfocus", "--sync", window)
    return window


def press(*keys):
    mark = len(heard)
    xdotool("key", *keys)
    return mark


def expect_focus_order(title):
    """The focus starts where the screen puts it and Tab takes it round the screen in order."""
    step(f'"{title}": the focus order')
    order = FOCUS_ORDER[title]
    focused = [name for _, name, has_focus in readable(frame_titled(title)) if has_focus]
    if focused != order[:1]:
        raise Failure(f"the focus starts on {focused}, not on {order[:1]}")
    if len(order) > 1:
        for name in order[1:] + order[:1]:
            moved_to = focus_moves(press("Tab"))
            if moved_to != name:
                raise Failure(f'Tab moved the focus to "{moved_to}", not to "{name}"')


def focus_moves(mark):
    """The name of the control the focus moves to after the mark."""
    def moved():
        return next((event[3] for event in heard[mark:]
                     if event[0] == "object:state-changed:focused" and event[1] == 1), None)
    return wait_until("the focus to move", moved)


def tab_to(name):
    """Tabs until the named control has the focus, at most once round the screen."""
    for _ in range(8):
        if focus_moves(press("Tab")) == name:
            return
    raise Failure(f'Tab never reached "{name}"')


def choose_menu_item(title, menu, item):
    """Chooses a menu item as a screen reader user can: through the item's own action."""
    frame = frame_titled(title)
    bar = next(child for child in frame if child is not None and child.getRoleName() == "menu bar")
    heading = next(child for child in bar if child is not None and child.name == menu)
    entry = next(child for child in heading[0] if child is not None and child.name == item)
    mark = len(heard)
    entry.queryAction().doAction(0)
    return mark


def expect_answer(mark, answer, shot):
    expect_announced(mark, "notification", answer)
    snap(os.path.join(ARTIFACTS, shot))


# ---- scenarios

def walk_the_story():
    expect_screen_reads(TITLE)
    focus_window(TITLE)
    expect_focus_order(TITLE)
    press("F2")

    expect_screen_reads(SELECTION)
    focus_window(SELECTION)
    expect_focus_order(SELECTION)
    step("the characters still to come answer a key press and a menu item")
    tab_to("Hanuvel")
    expect_answer(press("space"), HANUVEL_ANSWER, "screen-reader-hanuvel.png")
    tab_to("Piret")
    expect_answer(press("Return"), PIRET_ANSWER, "screen-reader-piret.png")
    tab_to("Ostrel")
    expect_answer(press("space"), OSTREL_ANSWER, "screen-reader-ostrel.png")
    expect_answer(choose_menu_item(SELECTION, "Character", "Hanuvel"), HANUVEL_ANSWER,
                  "screen-reader-hanuvel-menu.png")
    tab_to("Tamo")
    press("Return")

    expect_screen_reads(BRIEFING)
    focus_window(BRIEFING)
    expect_focus_order(BRIEFING)
    step('"No" answers')
    tab_to("No")
    expect_answer(press("Return"), NO_ANSWER, "screen-reader-no.png")
    tab_to("Yes")
    press("Return")

    expect_screen_reads(CHALLENGE)
    focus_window(CHALLENGE)
    expect_focus_order(CHALLENGE)
    tab_to("Fight")
    press("Return")

    expect_screen_reads(FIGHT)
    fight = focus_window(FIGHT)
    expect_focus_order(FIGHT)
    step("winning the match, paused and step by step, and hearing it")
    steps = []
    for _ in range(30):
        steps += ["sleep", "0.15", "key", "shift+s"]
    mark = len(heard)
    xdotool("mousemove", "--sync", "--window", fight, *map(str, START_OR_RESTART),
            "click", "--delay", "0", "1", "sleep", "8.9", "key", "p",
            "sleep", "0.2", "key", "space", "sleep", "0.2", "key", "s", "sleep", "0.2", "key", "s",
            "sleep", "0.2", "click", "--delay", "0", "1", *steps,
            "sleep", "0.2", "click", "--delay", "0", "1", "sleep", "0.2", "key", "p")
    expect_announced(mark, "notification", "Tamo WINS!")
    snap(os.path.join(ARTIFACTS, "screen-reader-win.png"))
    step("Continue, to the closing screen")
    mark = press("z")
    expect_announced(mark, "push button", "Continue")
    xdotool("mousemove", "--sync", "--window", fight, *map(str, CONTINUE), "click", "1")

    expect_screen_reads(CLOSING)
    focus_window(CLOSING)
    expect_focus_order(CLOSING)
    step("Enter presses Quit")
    press("Return")
    wait_for_exit()


def lose_the_fight():
    step("walking to the fight by keys")
    focus_window(TITLE)
    press("F2")
    focus_window(SELECTION)
    tab_to("Tamo")
    press("Return")
    focus_window(BRIEFING)
    press("ctrl+b")
    focus_window(CHALLENGE)
    tab_to("Fight")
    press("Return")
    fight = focus_window(FIGHT)
    step("START, then blocks until Korvax wins, and hearing it")
    xdotool("mousemove", "--sync", "--window", fight, *map(str, START_OR_RESTART),
            "click", "--delay", "0", "1", "sleep", "10")
    mark = len(heard)
    deadline = time.monotonic() + 30
    while not heard_since(mark, "object:state-changed:showing", "notification", "Korvax WINS!"):
        if time.monotonic() > deadline:
            raise Failure('no "Korvax WINS!" was announced in 30 s of blocks')
        xdotool("key", "b")
        listen(0.5)
    snap(os.path.join(ARTIFACTS, "screen-reader-defeat.png"))


def wait_for_exit():
    try:
        status = processes["game"].wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"the game is still running {WAIT_SECONDS}s after Quit") from None
    if status != 0:
        raise Failure(f"the game exited with status {status}, expected 0")


def end_everything():
    for name in reversed(list(processes)):
        process = processes[name]
        if process.poll() is None:
            process.kill()
            process.wait()
    shutil.rmtree(WORK, ignore_errors=True)


def main():
    try:
        start_x()
        say_a_screen_reader_runs()
        start_game()
        if SCENARIO == "story":
            walk_the_story()
        else:
            lose_the_fight()
    except (Failure, subprocess.SubprocessError, StopIteration, GLib.Error) as failure:
        print(f"FAIL [screen-reader {SCENARIO}] {STEP}: {failure!r}", file=sys.stderr)
        if "DISPLAY" in os.environ:
            snap(FAILURE_SHOT)
            print(f"  screenshot: {FAILURE_SHOT}", file=sys.stderr)
        errors = os.path.join(WORK, "game.err")
        if os.path.exists(errors) and os.path.getsize(errors) > 0:
            with open(errors) as game_errors:
                print("  the game's stderr:\n" + game_errors.read(), file=sys.stderr)
        return 1
    finally:
        end_everything()
    print(f"[screen-reader {SCENARIO}] passed")
    return 0


sys.exit(main())

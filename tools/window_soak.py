#!/usr/bin/env python3
"""The real program in a window, driven from outside for as long as asked: random clicks and drags,
keys (Escape, F11, Alt+Enter, letters), resizes (a pixel across, slivers, storms of thirty), minimise
and restore, hide and show, the focus taken by another window. It restarts the program whenever a run
ends (a tap on Exit, Escape twice) and reports, a line a run in OUT/soak.log: the exit code, sanitizer
reports (the run's stderr kept as OUT/faultN.txt), the scenes it went through, stays of more than 90 s
in a scene other than the menu, the RSS at 10 s and at the end, and the CPU of 20 s left alone at the
end. Needs an X server with a window manager (Xvfb :83 & openbox) and xdotool, x11-utils (deps.sh).

  tools/window_soak.py build/release/zoravik 1800 /tmp/soak --display :83 --seed 1
"""
import argparse
import json
import os
import random
import signal
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BAD = ("runtime error", "Sanitizer", "ERROR", "Assertion")

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("binary")
parser.add_argument("seconds", type=float)
parser.add_argument("out")
parser.add_argument("--display", default=os.environ.get("DISPLAY", ":83"))
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
args = parser.parse_args()

rng = random.Random(args.seed)
os.makedirs(args.out, exist_ok=True)
env = dict(os.environ, DISPLAY=args.display, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
           UBSAN_OPTIONS="print_stacktrace=1",
           LSAN_OPTIONS="suppressions=" + os.path.join(ROOT, "tests/data/sdl/lsan.supp") + ":print_suppressions=0")
scenes = json.load(open(os.path.join(args.assets, "scenes/list.json")))["scenes"]
log = open(os.path.join(args.out, "soak.log"), "a")


def say(text):
    print(text, file=log, flush=True)


def xdo(*words, timeout=5):
    try:
        r = subprocess.run(["xdotool", *map(str, words)], env=env, capture_output=True, text=True, timeout=timeout)
        return r.stdout.strip()
    except subprocess.TimeoutExpired:
        say(f"xdotool timed out: {words}")
        return ""


def sample(pid):
    """CPU ticks and RSS (kB) of the process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        with open(f"/proc/{pid}/status") as f:
            rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS"))
        return int(fields[11]) + int(fields[12]), rss
    except (OSError, StopIteration, IndexError, ValueError):
        return None


def act(win, w, h, now, last_escape):
    """One random action on the window; its name, and the time of the last Escape."""
    k = rng.random()
    at = lambda: (rng.randrange(max(w, 1)), rng.randrange(max(h, 1)))
    if k < 0.40:
        xdo("mousemove", "--window", win, *at(), "click", 1)
        return "click", last_escape
    if k < 0.52:
        xdo("mousemove", "--window", win, *at(), "mousedown", 1)
        for _ in range(5):
            xdo("mousemove", "--window", win, *at())
        xdo("mouseup", 1)
        return "drag", last_escape
    if k < 0.60 and now - last_escape > 3:  # never twice within the menu's 2 s: that quits
        xdo("key", "--window", win, "Escape")
        return "escape", now
    if k < 0.64:
        xdo("key", "--window", win, "F11")
        return "f11", last_escape
    if k < 0.67:
        xdo("key", "--window", win, "alt+Return")
        return "alt+enter", last_escape
    if k < 0.74:
        xdo("key", "--window", win, rng.choice("abcdefghijklmnopqrstuvwxyz1"))
        return "letter", last_escape
    if k < 0.84:
        odd = [(1, 1), (3, 5), (50, 50), (100, 100), (3000, 200), (200, 2000), (1, 900), (1900, 1)]
        size = rng.choice(odd) if rng.random() < 0.5 else (rng.randrange(100, 2000), rng.randrange(100, 1100))
        xdo("windowsize", win, *size)
        return "resize", last_escape
    if k < 0.87:
        for _ in range(30):
            xdo("windowsize", win, rng.randrange(1, 2500), rng.randrange(1, 1500))
        return "resize storm", last_escape
    if k < 0.91:
        xdo("windowminimize", win)
        time.sleep(rng.random() * 2)
        xdo("windowmap", win)
        xdo("windowactivate", win)
        return "minimise", last_escape
    if k < 0.94:
        xdo("windowunmap", win)
        time.sleep(rng.random())
        xdo("windowmap", win)
        return "hide", last_escape
    if k < 0.97:
        other_win = xdo("search", "--pid", other.pid).split("\n")[0]
        if other_win:
            xdo("windowactivate", other_win)
            time.sleep(rng.random())
        xdo("windowactivate", win)
        return "focus away", last_escape
    time.sleep(rng.random() * 3)
    return "idle", last_escape


def judge_trace(trace):
    """The scenes of a run's trace and its game time; its log lines are said."""
    stays, scene, since, t = [], None, 0.0, 0.0
    try:
        for line in open(trace, errors="replace"):
            try:
                j = json.loads(line)
            except ValueError:
                say("FAULT: a trace line that is not JSON: " + line[:200])
                continue
            t = j.get("t", t)
            if j.get("ev") == "scene":
                if scene is not None:
                    stays.append((scene, t - since))
                scene, since = j.get("name"), t
            elif j.get("ev") == "log" and not j.get("text", "").startswith("Screen width: "):
                say("log: " + j.get("text", "")[:300])
    except FileNotFoundError:
        pass
    if scene is not None:
        stays.append((scene, t - since))
    return stays, t


other = subprocess.Popen(["xmessage", "-geometry", "200x80+1500+900", "another window"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
start = time.time()
runs = faults = 0
actions = {}
while time.time() - start < args.seconds:
    runs += 1
    trace, errfile = os.path.join(args.out, "trace.jsonl"), os.path.join(args.out, "stderr.txt")
    scene = scenes[0] if runs % 3 else rng.choice(scenes)
    with open(errfile, "w") as err:
        p = subprocess.Popen([args.binary, "--scene", scene, "--prefs", os.path.join(args.out, "settings.json"),
                              "--trace", trace, "--assets", args.assets, "--lang", rng.choice(["English", "Russian"])],
                             env=env, stdout=subprocess.DEVNULL, stderr=err)
    win, rss, last_escape, begun, last_sample = "", [], 0.0, time.time(), 0.0
    while p.poll() is None and time.time() - start < args.seconds:
        now = time.time()
        if now - last_sample >= 1:
            s = sample(p.pid)
            if s:
                rss.append((now - begun, s[1]))
            last_sample = now
        if not win:
            win = xdo("search", "--onlyvisible", "--pid", p.pid).split("\n")[0]
            time.sleep(0.2)
            continue
        try:
            size = xdo("getwindowgeometry", win).split("Geometry: ")[1].split("x")
            w, h = int(size[0]), int(size[1].split()[0])
        except (IndexError, ValueError):
            w, h = 800, 500
        name, last_escape = act(win, w, h, now, last_escape)
        actions[name] = actions.get(name, 0) + 1
        time.sleep(rng.random() * 0.15)
    length = time.time() - begun
    if p.poll() is None:
        # The soak's time is up: 20 s left alone, then asked to end as a desktop would.
        s0 = sample(p.pid)
        time.sleep(20)
        s1 = sample(p.pid)
        if s0 and s1:
            cpu = (s1[0] - s0[0]) / os.sysconf("SC_CLK_TCK") / 20 * 100
            say(f"left alone 20 s: {cpu:.1f}% of a core, RSS {s1[1]} kB")
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            say("FAULT: still running 10 s after SIGTERM")
            faults += 1
            p.kill()
            p.wait()
    text = open(errfile, errors="replace").read()
    bad = [line for line in text.splitlines() if any(b in line for b in BAD)]
    stays, game_time = judge_trace(trace)
    long_stays = [(s, round(d)) for s, d in stays if s != "_Main" and d > 90]
    memory = f"RSS {rss[min(10, len(rss) - 1)][1]} kB at 10 s, {rss[-1][1]} kB at {rss[-1][0]:.0f} s" if rss else ""
    say(f"run {runs}: from {scene}, {length:.0f} s, exit {p.returncode}, {len(stays)} scenes, game time "
        f"{game_time:.0f} s, {memory}, long stays {long_stays}")
    if p.returncode not in (0, -signal.SIGTERM) or bad:
        faults += 1
        kept = os.path.join(args.out, f"fault{runs}.txt")
        os.replace(errfile, kept)
        say(f"FAULT run {runs}: exit {p.returncode}; stderr in {kept}\n" + "\n".join(bad[:20]))
other.kill()
say(f"done: {runs} runs in {time.time() - start:.0f} s, {faults} faults; actions {actions}")

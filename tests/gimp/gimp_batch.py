"""The machinery of the GIMP tests: one gimp-console-2.10 run of many cases, and the checks.

Each case is a Script-Fu expression run as a -b command of its own (blp-case in
blp-test.scm writes its outcome to a file), so a case that fails does not stop the next; its
check runs after GIMP has quit.
"""
import json
import os
import shutil
import subprocess

GIMP = "gimp-console-2.10"
GIMP_TIMEOUT = 900

try:
    from PIL import Image
except ImportError:
    Image = None


def scheme_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Suite:
    def __init__(self, work, blpconv, build):
        self.work = work
        self.blpconv = blpconv
        self.build = build
        self.cases = []  # (name, Scheme expression giving the case's lines, check)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def add(self, name, body, check):
        self.cases.append((name, body, check))

    def command(self, name, body):
        return f"(blp-case {scheme_string(name)} (lambda () {body}))"

    def run_gimp(self):
        home = self.path("gimp-home")
        install = os.path.join(os.path.dirname(__file__), "..", "..", "scripts",
                               "install-gimp-plugin.sh")
        subprocess.run(["bash", install, self.build], check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, GIMP2_DIRECTORY=home))
        os.makedirs(os.path.join(home, "scripts"))
        with open(os.path.join(home, "scripts", "blp-test.scm"), "w") as out:
            out.write(f"(define blp-results-dir {scheme_string(self.path('results'))})\n")
            with open(os.path.join(os.path.dirname(__file__), "blp-test.scm")) as helpers:
                out.write(helpers.read())
        env = dict(os.environ, GIMP2_DIRECTORY=home, XDG_CACHE_HOME=self.path("cache"),
                   XDG_CONFIG_HOME=self.path("config"), TMPDIR=self.path("tmp"))
        env.pop("DISPLAY", None)
        os.makedirs(self.path("tmp"))
        argv = [GIMP, "-i", "-d", "-f", "--stack-trace-mode", "never"]
        for name, body, _ in self.cases:
            argv += ["-b", self.command(name, body)]
        argv += ["-b", "(gimp-quit 0)"]
        with open(self.path("gimp.log"), "w") as log:
            run = subprocess.run(argv, env=env, stdout=log, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, timeout=GIMP_TIMEOUT)
        return run.returncode

    def outcome(self, name):
        try:
            with open(self.path("results", name + ".txt")) as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return None
        return lines[0], [line for line in lines[1:] if line]

    def check_all(self):
        failures = 0
        for name, _, check in self.cases:
            outcome = self.outcome(name)
            if outcome is None:
                problem = "no outcome: the batch command did not finish (see gimp.log)"
            else:
                try:
                    problem = check(outcome)
                except Exception as error:  # a check that cannot run is a failure too
                    problem = f"{type(error).__name__}: {error}"
            print(f"{'FAIL' if problem else 'ok  '} {name}{': ' + problem if problem else ''}")
            failures += bool(problem)
        return failures

    # blpconv, the reference for every file and choice.
    def blpconv_run(self, *args):
        return subprocess.run([self.blpconv, *args], capture_output=True, text=True)

    def decoded(self, blp, level, out):
        run = self.blpconv_run("decode", blp, out, "--level", str(level))
        return out if run.returncode == 0 else None

    def levels(self, blp):
        run = self.blpconv_run("info", "--json", blp)
        return json.loads(run.stdout)["levels"]


def same_pixels(gimp_png, reference_png):
    """None when both files hold the same planes and pixels, else what differs."""
    a, b = Image.open(gimp_png), Image.open(reference_png)
    if a.mode != b.mode or a.size != b.size:
        return f"GIMP gave {a.mode} {a.size}, blpconv {b.mode} {b.size}"
    if a.tobytes() != b.tobytes():
        return f"pixels differ from {os.path.basename(reference_png)}"
    return None


def same_visible_pixels(decoded_png, reference_png):
    """None when the alpha is the same everywhere and the colour wherever alpha is not 0."""
    a = Image.open(decoded_png).convert("RGBA")
    b = Image.open(reference_png).convert("RGBA")
    if a.size != b.size:
        return f"sides {a.size} against {b.size}"
    for pa, pb in zip(a.getdata(), b.getdata()):
        if pa[3] != pb[3] or (pa[3] and pa != pb):
            return f"pixel {pa} where {os.path.basename(reference_png)} has {pb}"
    return None


def same_bytes(a, b):
    if not os.path.exists(a):
        return f"{a} was not written"
    with open(a, "rb") as fa, open(b, "rb") as fb:
        if fa.read() != fb.read():
            return f"{os.path.basename(a)} differs from blpconv's {os.path.basename(b)}"
    return None


def expect_ok(outcome):
    status, lines = outcome
    return None if status == "ok" else f"failed: {' '.join(lines)}"


def refused(outcome, file, reference_line, left_behind_in=None):
    """The procedure failed with FILE: REASON, REASON in blpconv's line for the same case."""
    status, lines = outcome
    if status != "error":
        return "succeeded where blpconv refuses"
    message = " ".join(lines)
    marker = f"{file}: "
    if marker not in message:
        return f"the message does not name the file: {message}"
    reason = message.split(marker, 1)[1]
    if not reason or reason not in reference_line:
        return f"GIMP says '{reason}', blpconv '{reference_line.strip()}'"
    if left_behind_in is not None and os.listdir(left_behind_in):
        return f"left behind: {os.listdir(left_behind_in)}"
    return None

#!/usr/bin/env python3
"""Writes the link order of the code that every message runs.

A message after a quiet time finds the gateway's code cold: each page of code
it touches costs a walk of the page tables and each line a miss. The relay's
functions lie scattered over some fifty pages of the plugin and the platform
library; linked side by side they fill about twenty. This tool finds them: it runs
the real pelmo-messenger under callgrind against the scripted TOC server, once
with no message, once with N IRC PRIVMSGs to a buddy and once with N messages
each way (the PRIVMSG, and IM_IN from the server), and keeps every function of
the two libraries that the messages call at least N more times, or that spends
at least 5 N more instructions. The road to TOC comes first and alone, the
functions only the road from TOC adds after it: a message to a buddy then
touches only the pages of its own road. The link (CMakeLists.txt) reads the
lists with gold's --section-ordering-file; a name that no longer exists only
loses its place.

Run it after changing the road of a message, from a normal build:
    python3 tools/hot_path_order.py [build/bin]
It needs valgrind (Debian's package) and takes about a minute.
"""

import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LISTS = {
    "pelmotoc.so": os.path.join(ROOT, "gateway", "module", "hot_path.order"),
    "libpelmoplatform.so": os.path.join(ROOT, "platform", "posix", "hot_path.order"),
}
MESSAGES = 4
# The gateway sends an IM at once only while the server's rate level is full:
# a message every 6.5 s keeps it there, as the bench's quiet relay does.
QUIET_S = 6.5
TIMEOUT_S = 120


class Run:
    """One messenger under callgrind, signed on with the buddy bob."""

    def __init__(self, bin_dir, work, out_file):
        self.work = work
        os.makedirs(work + "/data", exist_ok=True)
        self.toc = subprocess.Popen([bin_dir + "/scripted-toc-server", "--buddy", "bob", "--no-echo"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        port = int(self.toc.stdout.readline().split()[1])
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            irc_port = probe.getsockname()[1]
        with open(work + "/data/PELMOTOC.INI", "w") as ini:
            ini.write(f"[Settings]\nEdit1=127.0.0.1\nEdit2={port}\nEdit3={irc_port}\nCheckbox1=1\nCheckbox2=0\n")
        self.messenger = subprocess.Popen(
            ["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + out_file,
             bin_dir + "/pelmo-messenger", "--data-dir", work + "/data", "--no-notify"],
            stdout=open(work + "/messenger.log", "w"), stderr=subprocess.STDOUT)
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            try:
                self.irc = socket.create_connection(("127.0.0.1", irc_port))
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise SystemExit("the messenger did not listen; see " + work + "/messenger.log")
                time.sleep(0.2)
        self.irc.settimeout(TIMEOUT_S)
        self.lines = self.irc.makefile("rb")

    def send(self, line):
        self.irc.sendall((line + "\r\n").encode())

    def wait_client(self, part):
        while True:
            line = self.lines.readline().decode("latin-1")
            if not line:
                raise SystemExit("the messenger closed the IRC connection")
            if line.startswith("PING"):
                self.send("PONG " + line.split(" ", 1)[1].strip())
            if part in line:
                return

    def wait_server(self, part):
        while True:
            line = self.toc.stdout.readline()
            if not line:
                raise SystemExit("the scripted TOC server ended")
            if part in line:
                return

    def relay_to_toc(self, text):
        self.send("PRIVMSG bob-AIM :" + text)
        self.wait_server("COMMAND toc_send_im")

    def relay_both_ways(self, text):
        self.relay_to_toc(text)
        self.toc.stdin.write("im bob " + text + "\n")
        self.toc.stdin.flush()
        self.wait_client("PRIVMSG")

    def run(self, messages, both_ways):
        self.send("NICK alice")
        self.send("USER alice 0 * :alice")
        self.wait_client(" 001 ")
        self.send("PRIVMSG #CONTACT_LIST :CONNECT")
        self.wait_server("COMMAND toc_init_done")
        self.wait_client("JOIN")
        time.sleep(QUIET_S)
        self.relay_both_ways("the first message")  # its first-time work is not the road's
        for number in range(messages):
            time.sleep(QUIET_S)
            (self.relay_both_ways if both_ways else self.relay_to_toc)(f"message {number}")
        time.sleep(1)
        self.send("QUIT :done")
        time.sleep(1)
        self.messenger.terminate()
        self.messenger.wait(timeout=TIMEOUT_S)
        self.toc.stdin.write("quit\n")
        self.toc.stdin.flush()
        self.toc.wait(timeout=TIMEOUT_S)


def costs(path):
    """Calls and instructions per (object, function) of a callgrind file."""
    names = {"ob": {}, "fn": {}}
    calls, instructions = {}, {}
    ob = fn = call_ob = call_fn = None
    after_calls = False

    def name(kind, text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return re.sub(r"'\d+$", "", text)
        if match.group(2) is not None:
            # "'2" and up: callgrind's mark of a recursion level, not the symbol's
            names[kind][match.group(1)] = re.sub(r"'\d+$", "", match.group(2))
        return names[kind].get(match.group(1), "?")

    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\n")
        key, _, value = line.partition("=")
        if key == "ob":
            ob = call_ob = name("ob", value)
        elif key == "fn":
            fn = name("fn", value)
            call_ob = ob
        elif key == "cob":
            call_ob = name("ob", value)
        elif key == "cfn":
            call_fn = name("fn", value)
        elif key == "calls":
            count = int(value.split()[0])
            target = (call_ob, call_fn)
            calls[target] = calls.get(target, 0) + count
            after_calls = True
        elif line[:1].isdigit() or line[:1] in "+-*":
            if after_calls:  # the cost of the call just named, not the function's own
                after_calls = False
                call_ob = ob
                continue
            fields = line.split()
            if len(fields) > 1 and fields[1].isdigit():
                instructions[(ob, fn)] = instructions.get((ob, fn), 0) + int(fields[1])
    return calls, instructions


def main():
    bin_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin"))
    if shutil.which("valgrind") is None:
        raise SystemExit("valgrind is not installed (Debian's package valgrind)")
    for program in ("pelmo-messenger", "scripted-toc-server"):
        if not os.access(os.path.join(bin_dir, program), os.X_OK):
            raise SystemExit(f"no {program} in {bin_dir}: build the tree with its tests first")
    with tempfile.TemporaryDirectory() as work:
        # By (messages, both ways). Directories of the same length: the
        # settings path's length shows in the instructions of start-up.
        runs = {(0, True): work + "/none0", (MESSAGES, False): work + "/totoc", (MESSAGES, True): work + "/bothw"}
        with ThreadPoolExecutor() as pool:
            for done in [pool.submit(lambda k, d: Run(bin_dir, d, d + ".out").run(*k), key, directory)
                         for key, directory in runs.items()]:
                done.result()
        base = costs(runs[(0, True)] + ".out")
        to_toc = hot_functions(base, costs(runs[(MESSAGES, False)] + ".out"))
        both = hot_functions(base, costs(runs[(MESSAGES, True)] + ".out"))

    for library, path in LISTS.items():
        first = sorted(to_toc[library])
        then = sorted(both[library] - to_toc[library])
        with open(path, "w") as order:
            order.writelines(".text." + symbol + "\n" for symbol in first + then)
        print(f"{os.path.relpath(path, ROOT)}: {len(first)} functions to TOC, {len(then)} more from TOC")


def hot_functions(base, more):
    """Per library, the functions that the messages of more ran, over base."""
    base_calls, base_instructions = base
    more_calls, more_instructions = more
    hot = {library: set() for library in LISTS}
    for key in set(more_calls) | set(more_instructions):
        library = os.path.basename(key[0] or "")
        if library not in hot or key[1] is None or key[1].endswith(".cold"):
            continue
        called = more_calls.get(key, 0) - base_calls.get(key, 0)
        ran = more_instructions.get(key, 0) - base_instructions.get(key, 0)
        if called >= MESSAGES or ran >= 5 * MESSAGES:
            hot[library].add(key[1])
    return hot


if __name__ == "__main__":
    main()

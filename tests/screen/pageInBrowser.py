#!/usr/bin/env python3
"""pageInBrowser.py: an exported page as a browser shows it.

Opens PAGE in headless Chromium (a fresh profile, no network services) over the DevTools pipe,
waits until it has loaded, and writes a screenshot of it to OUT/page.png. It prints one line per
picture of the page, "image SRC X Y W H LOADED NATURAL_W" (the box it takes on the screenshot,
whether it loaded and its own width), one per link, "link HREF X Y W H", and one per text given
with --text, "text WORDS X Y W H" (its box; no line when the page lacks it). With --follow HREF it
then clicks the first link to HREF as a person does, waits for the page that opens, prints
"opened URL" and writes its screenshot to OUT/followed.png.

Every wait is bounded: the script gives up after --patience seconds (exit code 2).
"""
import argparse
import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 1600


class Browser:
    def __init__(self, patience):
        self.patience = patience
        self.profile = tempfile.mkdtemp(prefix="pageInBrowser-")
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            sys.exit("pageInBrowser: no chromium")
        # The browser reads commands on its descriptor 3 and answers on 4.
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        args = [exe, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                "--remote-debugging-pipe", "--window-size=%d,%d" % (WIDTH, HEIGHT), "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        os.set_blocking(self.from_browser, False)
        self.buffer = b""
        self.events = []
        self.next_id = 0
        self.session = None

    def close(self):
        try:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        except Exception:
            self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise TimeoutError("the browser did not answer")
            try:
                chunk = os.read(self.from_browser, 1 << 20)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                raise TimeoutError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.patience
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method):
        deadline = time.monotonic() + self.patience
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[i]
                    return event
            self.events.append(self._read_message(deadline))

    def open_tab(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result["result"].get("value")

    def loaded(self):
        # The load event has come; pictures that are still on their way are waited for as well.
        deadline = time.monotonic() + self.patience
        while self.evaluate("document.readyState") != "complete" or \
                not self.evaluate("Array.from(document.images).every(i => i.complete)"):
            if time.monotonic() > deadline:
                raise TimeoutError("the page did not finish loading")
            time.sleep(0.05)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))


BOXES = """
(() => {
  const box = r => [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
  const out = [];
  for (const i of document.images)
    out.push(['image', i.getAttribute('src'), ...box(i.getBoundingClientRect()),
              i.complete && i.naturalWidth > 0 ? 1 : 0, i.naturalWidth]);
  for (const a of document.querySelectorAll('a[href]'))
    out.push(['link', a.getAttribute('href'), ...box(a.getBoundingClientRect())]);
  return out;
})()
"""

TEXT_BOX = """
((words) => {
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    const at = n.data.replace(/\\u00a0/g, ' ').indexOf(words);
    if (at < 0) continue;
    const range = document.createRange();
    range.setStart(n, at);
    range.setEnd(n, at + words.length);
    const r = range.getBoundingClientRect();
    return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
  }
  return null;
})(%s)
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("out")
    parser.add_argument("--text", action="append", default=[])
    parser.add_argument("--follow")
    parser.add_argument("--patience", type=float, default=60)
    args = parser.parse_args()
    browser = Browser(args.patience)
    try:
        browser.open_tab()
        browser.call("Page.navigate", {"url": pathlib.Path(args.page).resolve().as_uri()})
        browser.wait_event("Page.loadEventFired")
        browser.loaded()
        browser.screenshot(os.path.join(args.out, "page.png"))
        boxes = browser.evaluate(BOXES) or []
        for entry in boxes:
            print(" ".join(str(v) for v in entry))
        for words in args.text:
            r = browser.evaluate(TEXT_BOX % json.dumps(words))
            if r:
                print("text", words.replace(" ", "_"), *r)
        if args.follow:
            link = next((b for b in boxes if b[0] == "link" and b[1] == args.follow), None)
            if link:
                x, y = link[2] + link[4] / 2, link[3] + link[5] / 2
                for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
                    browser.call("Input.dispatchMouseEvent",
                                 {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
                browser.wait_event("Page.loadEventFired")
                browser.loaded()
                print("opened", browser.evaluate("location.href"))
                browser.screenshot(os.path.join(args.out, "followed.png"))
    except (TimeoutError, RuntimeError) as e:
        print("pageInBrowser:", e, file=sys.stderr)
        return 2
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The browser build's figures, in headless Chromium: the headless frame compiled to
WebAssembly (frame_bench on a page of its own), the frame rate of the program's
page in an 800 x 600 window, and the page under long use: its memory and time with
all 999 screenshots taken, across 30 starts, and with a settings text of 2 M
characters. Memory is a process's private footprint in MB, from Chromium's own
memory dump (on Linux its anonymous resident memory and swap).
    browser.py BUILD_WEB
Prints frame_bench's lines, then:
    page 800x600 FRAMES_PER_SECOND
    screenshots 999: renderer BEFORE -> AFTER MB, browser BEFORE -> AFTER MB, SECONDS s, longest task MS ms
    start again after 999 screenshots: MS ms, renderer MB MB
    starts 30: renderer FIRST -> LAST MB
    settings 2000000 characters: start MS ms, page FRAMES_PER_SECOND frames per second"""

import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import devtools  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# How long the page's frames are counted, after a second to settle.
SECONDS = 5
# The series' length, the starts counted for a leak, and the settings text's length.
SCREENSHOTS = 999
STARTS = 30
SETTINGS_CHARACTERS = 2_000_000

# Random characters of every plane but the surrogates, as a string built in the page.
RANDOM_TEXT = """((length) => {
  const parts = [];
  for (let i = 0; i < length; ++i) {
    let point = Math.floor(Math.random() * 0x10FFFF);
    if (point >= 0xD800 && point < 0xE000) point = 0x20 + (point & 0x3F);
    parts.push(String.fromCodePoint(point));
  }
  return parts.join('').slice(0, length);
})"""


def memory(page):
    """The private memory footprint in MB of the page's renderer and of the browser's
    own process, from a memory dump of Chromium's tracing: its processes' names come
    with the dump, and the page's renderer is the one renderer the page's trace names."""
    page.call("Tracing.start", {
        "traceConfig": {"includedCategories": ["disabled-by-default-memory-infra"],
                        "memoryDumpConfig": {"triggers": []}},
        "transferMode": "ReturnAsStream"})
    page.call("Tracing.requestMemoryDump", {"levelOfDetail": "light"})
    page.call("Tracing.end")
    trace = json.loads(page.read_stream(page.wait_for_event("Tracing.tracingComplete")["stream"]))
    events = trace["traceEvents"] if isinstance(trace, dict) else trace
    names = {event["pid"]: event["args"]["name"] for event in events
             if event.get("ph") == "M" and event.get("name") == "process_name"}
    footprints = {}
    for event in events:
        totals = event.get("args", {}).get("dumps", {}).get("process_totals", {}) if event.get("ph") == "v" else {}
        if "private_footprint_bytes" in totals and names.get(event["pid"]) in ("Renderer", "Browser"):
            footprints[names[event["pid"]]] = int(totals["private_footprint_bytes"], 16) / 1e6
    return footprints["Renderer"], footprints["Browser"]


class PageUnderUse:
    """The program's page in a browser of its own."""

    def __init__(self, address, settings_text):
        self.browser = devtools.Browser(width=1400, height=1000)
        self.page = self.browser.open(f"{address}/index.html")
        self.page.confirm_answer = False
        self.page.wait_for("window.quorvane && quorvane.frames > 2", what="the page's first frames")
        self.settings_text = settings_text
        self.start()

    def close(self):
        self.browser.close()

    def collected(self):
        """The renderer's and the browser's memory after a full garbage collection."""
        self.page.call("HeapProfiler.collectGarbage")
        self.page.call("HeapProfiler.collectGarbage")
        return memory(self.page)

    def start(self, timeout=30):
        """Starts again as the user does, with the settings text in the box; the
        milliseconds from the click to the new start's first frame."""
        starts = self.page.evaluate("quorvane.starts")
        self.page.evaluate(f"""window.startClicked = performance.now(), window.firstFrame = undefined,
          quorvane.onPresented = (n) => {{ if (n === 1) window.firstFrame = performance.now(); }},
          document.getElementById('settings').value = {json.dumps(self.settings_text)},
          document.getElementById('start-with-settings').click(), true""")
        self.page.wait_for(f"quorvane.starts === {starts + 1} && window.firstFrame !== undefined",
                           timeout=timeout, what="the new start's first frame")
        return self.page.evaluate("window.firstFrame - window.startClicked")

    def frame_rate(self, seconds=2):
        first = self.page.evaluate("[quorvane.frames, performance.now()]")
        time.sleep(seconds)
        last = self.page.evaluate("[quorvane.frames, performance.now()]")
        return (last[0] - first[0]) * 1000 / (last[1] - first[1])


def measure_screenshots(address, text):
    use = PageUnderUse(address, text)
    try:
        renderer_before, browser_before = use.collected()
        use.page.evaluate("""window.longestTask = 0, new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) longestTask = Math.max(longestTask, entry.duration);
        }).observe({type: 'longtask'}), true""")
        began = time.monotonic()
        use.page.key("F12", down=True)
        try:
            use.page.wait_for(f"document.querySelectorAll('#screenshots li').length >= {SCREENSHOTS}",
                              timeout=600, what=f"{SCREENSHOTS} screenshots")
        finally:
            use.page.key("F12", down=False)
        seconds = time.monotonic() - began
        longest = use.page.evaluate("longestTask")
        renderer_after, browser_after = use.collected()
        print(f"screenshots {SCREENSHOTS}: renderer {renderer_before:.1f} -> {renderer_after:.1f} MB, "
              f"browser {browser_before:.1f} -> {browser_after:.1f} MB, {seconds:.1f} s, "
              f"longest task {longest:.0f} ms")
        milliseconds = use.start(timeout=120)
        renderer, _ = use.collected()
        print(f"start again after {SCREENSHOTS} screenshots: {milliseconds:.0f} ms, renderer {renderer:.1f} MB")
    finally:
        use.close()


def measure_starts(address, text):
    use = PageUnderUse(address, text)
    try:
        first, _ = use.collected()
        for _ in range(STARTS - 1):
            use.start()
        last, _ = use.collected()
        print(f"starts {STARTS}: renderer {first:.1f} -> {last:.1f} MB")
    finally:
        use.close()


def measure_settings(address, text):
    """A settings text of random characters typed into the box at once (as a paste
    puts it there), then the start with it."""
    use = PageUnderUse(address, text)
    try:
        long_text = use.page.evaluate(f"{RANDOM_TEXT}({SETTINGS_CHARACTERS})")
        began = time.monotonic()
        use.page.evaluate("document.getElementById('settings').select(), true")
        use.page.call("Input.insertText", {"text": long_text})
        use.page.evaluate("document.getElementById('start-with-settings').click(), true")
        use.page.wait_for("quorvane.starts === 3 && quorvane.frames > 0", timeout=300, what="the start")
        milliseconds = (time.monotonic() - began) * 1000
        rate = use.frame_rate()
        print(f"settings {SETTINGS_CHARACTERS} characters: start {milliseconds:.0f} ms, "
              f"page {rate:.1f} frames per second")
    finally:
        use.close()


def main(build):
    server, address = devtools.serve(build)
    browser = devtools.Browser(width=1400, height=1000)
    try:
        page = browser.open(f"{address}/bench/frame_bench.html")
        page.wait_for("window.exitCode !== undefined", timeout=300, what="frame_bench's end")
        for line in page.console:
            print(line)
        page.call("Page.close")

        with open(os.path.join(REPOSITORY, "data", "init.txt")) as file:
            text = re.sub(r"(?m)^fullscreen = .*$", "fullscreen = no", file.read())
        page = browser.open(f"{address}/index.html")
        page.confirm_answer = False
        page.wait_for("window.quorvane && quorvane.frames > 0", what="the page's first frames")
        page.evaluate(f"quorvane.start({text!r}), true")
        page.wait_for("quorvane.starts === 2 && quorvane.frames > 0", what="the windowed start")
        time.sleep(1)
        first = page.evaluate("[quorvane.frames, performance.now()]")
        time.sleep(SECONDS)
        last = page.evaluate("[quorvane.frames, performance.now()]")
        print(f"page 800x600 {(last[0] - first[0]) * 1000 / (last[1] - first[1]):.1f}")
    finally:
        browser.close()
    try:
        for measurement in (measure_screenshots, measure_starts, measure_settings):
            measurement(address, text)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])

"""The browser build's figures, in headless Chromium: the headless frame compiled to
WebAssembly (frame_bench on a page of its own) and the frame rate of the program's
page in an 800 x 600 window.
    browser.py BUILD_WEB
Prints frame_bench's lines, then:
    page 800x600 FRAMES_PER_SECOND"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import devtools  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# How long the page's frames are counted, after a second to settle.
SECONDS = 5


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
        server.shutdown()


if __name__ == "__main__":
    main(sys.argv[1])

"""The program on its page in headless Chromium, driven over the DevTools protocol:
the picture, the keys, the dialogs, the settings and the exit, as a user meets them.

Needs QUORVANE_WEB_BUILD (build/web) and QUORVANE_PRESENTED_FRAME (the native helper
that writes the SDL build's presented frame)."""

import base64
import json
import os
import re
import struct
import subprocess
import tempfile
import unittest

import devtools  # tests/support, on PYTHONPATH

BUILD = os.environ.get("QUORVANE_WEB_BUILD", "")
PRESENTED_FRAME = os.environ.get("QUORVANE_PRESENTED_FRAME", "")
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
with open(os.path.join(REPOSITORY, "data", "init.txt")) as shipped_file:
    SHIPPED = shipped_file.read()

# The client area's canvas, as the page's desktop holds it, read back as base64 bytes.
READ_CANVAS = """(() => {
  const canvas = document.querySelector('#desktop .window canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
  return {width: canvas.width, height: canvas.height, bytes: btoa(text)};
})()"""


# A screenshot's link downloaded as the browser would: its bytes.
DOWNLOAD = "(async (link) => new Uint8Array(await (await fetch(link.href)).arrayBuffer()))"


def settings(**values):
    """The shipped settings file with the given keys' lines replaced."""
    text = SHIPPED
    for key, value in values.items():
        text, count = re.subn(rf"(?m)^{key} = .*$", f"{key} = {value}", text)
        assert count == 1, key
    return text


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = devtools.serve(BUILD)
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.shutdown()

    def setUp(self):
        self.page = self.browser.open(f"{self.address}/index.html")
        # The shipped file asks about full screen: No gives the window.
        self.page.confirm_answer = False
        self.page.wait_for("window.quorvane && quorvane.starts === 1 && quorvane.frames > 2",
                           what="the first start")

    def tearDown(self):
        self.page.call("Page.close")
        self.page.close()

    def start(self, text, gesture=True):
        """Starts the program again as a user does: with `text` in the settings box and
        its button, or with the button for no settings file (None); with `gesture`
        false, without the user's gesture a click is."""
        starts = self.page.evaluate("quorvane.starts")
        if text is None:
            click = "document.getElementById('start-without-settings').click()"
        else:
            click = (f"document.getElementById('settings').value = {json.dumps(text)}, "
                     "document.getElementById('start-with-settings').click()")
        self.page.evaluate(f"{click}, true", gesture)
        self.page.wait_for(f"quorvane.starts === {starts + 1} && (quorvane.frames > 2 || quorvane.exitCode !== null)",
                           what="the new start's frames or its end")

    def wait_for_frames(self, count):
        frames = self.page.evaluate("quorvane.frames")
        self.page.wait_for(f"quorvane.frames >= {frames + count}", what=f"{count} more frames")

    def read_canvas(self):
        found = self.page.evaluate(READ_CANVAS)
        return found["width"], found["height"], base64.b64decode(found["bytes"])

    def client_place(self):
        """The client area's place on the desktop, its size, and the window's title."""
        return self.page.evaluate("""(() => {
          const desktop = document.getElementById('desktop').getBoundingClientRect();
          const client = document.querySelector('#desktop .window canvas').getBoundingClientRect();
          return {x: client.left - desktop.left, y: client.top - desktop.top,
                  width: client.width, height: client.height,
                  title: document.querySelector('#desktop .window .title').textContent};
        })()""")

    def listed(self):
        """The screenshots' names as the list links them, newest first, once every
        file listed is kept."""
        return self.page.evaluate("quorvane.kept.then(() => [...document.querySelectorAll('#screenshots li')]"
                                  ".map(item => item.querySelector('a').download))")

    def hold(self, key, until, what):
        self.page.key(key, down=True)
        try:
            return self.page.wait_for(until, what=what)
        finally:
            self.page.key(key, down=False)


class PictureTest(PageTest):
    def test_first_frame_is_the_sdl_builds_byte_for_byte(self):
        # The first frame's slice stands at 0 degrees, whose sine and cosine every
        # mathematics library gives exactly.
        text = settings(fullscreen="no")
        self.page.evaluate(f"quorvane.onPresented = (n) => {{ if (n === 1) window.firstFrame = {READ_CANVAS}; }}, true")
        self.start(text)
        found = self.page.wait_for("window.firstFrame", what="the first frame")
        canvas = base64.b64decode(found["bytes"])
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "data"))
            with open(os.path.join(folder, "data", "init.txt"), "w") as file:
                file.write(text)
            subprocess.run([PRESENTED_FRAME, "1", "frame.ppm"], cwd=folder, check=True,
                           env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
            with open(os.path.join(folder, "frame.ppm"), "rb") as file:
                ppm = file.read()
        header = b"P6\n800 600\n255\n"
        self.assertEqual(ppm[:len(header)], header)
        self.assertEqual((found["width"], found["height"]), (800, 600))
        self.assertEqual(canvas[3::4], b"\xff" * (800 * 600))
        rgb = bytes(byte for index, byte in enumerate(canvas) if index % 4 != 3)
        self.assertTrue(rgb == ppm[len(header):], "the canvas differs from the SDL build's frame")

    def test_window_shows_its_title_with_the_client_area_at_20_30(self):
        self.assertEqual(self.client_place(),
                         {"x": 20, "y": 30, "width": 800, "height": 600, "title": "Quorvane"})
        self.page.wait_for("/^[0-9.]+ frames per second$/.test(document.getElementById('frame-rate').textContent)",
                           what="the frame rate")

    def test_held_p_draws_outlines(self):
        # Outlines leave the triangles' insides black: far fewer pixels are lit.
        lit = """(() => {
          const canvas = document.querySelector('#desktop .window canvas');
          const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          let count = 0;
          for (let i = 0; i < data.length; i += 4) count += (data[i] | data[i + 1] | data[i + 2]) !== 0;
          return count;
        })()"""
        solid = self.page.evaluate(lit)
        self.page.key("P", down=True)
        try:
            self.wait_for_frames(3)
            outlined = self.page.evaluate(lit)
        finally:
            self.page.key("P", down=False)
        self.wait_for_frames(3)
        self.assertLess(outlined * 4, solid)
        self.assertGreater(outlined, 0)
        self.assertGreater(self.page.evaluate(lit), outlined * 4)


class KeysTest(PageTest):
    def test_held_f12_lists_a_bmp_of_the_screens_size(self):
        self.hold("F12", "quorvane.screenshots.size > 0", "a screenshot")
        # The files outlive the program: started again, it takes the next free number,
        # and the list shows the newest first.
        self.start(SHIPPED)
        count = self.page.evaluate("quorvane.screenshots.size")
        self.hold("F12", f"quorvane.screenshots.size > {count}", "another screenshot")
        self.assertEqual(self.listed(), [f"screen{n:03}.bmp" for n in reversed(range(len(self.listed())))])
        found = self.page.evaluate(f"""(async () => {{
          const link = document.querySelector('#screenshots li a');
          const bytes = await {DOWNLOAD}(link);
          const desktop = document.getElementById('desktop');
          return {{name: link.download, href: link.href, bytes: btoa(String.fromCharCode(...bytes.subarray(0, 54))),
                  size: bytes.length, width: desktop.clientWidth, height: desktop.clientHeight}};
        }})()""")
        self.assertTrue(found["href"].startswith("blob:"))
        header = base64.b64decode(found["bytes"])
        magic, file_size, _, offset, _, width, height, _, bits, compression = struct.unpack(
            "<2sIIIIiiHHI", header[:34])
        row = (found["width"] * 3 + 3) // 4 * 4
        self.assertEqual((magic, offset, width, height, bits, compression),
                         (b"BM", 54, found["width"], found["height"], 24, 0))
        self.assertEqual(file_size, found["size"])
        self.assertEqual(found["size"], 54 + row * found["height"])

    def test_the_browsers_own_meanings_of_the_keys_do_not_fire(self):
        # What reaches the window after the desktop has handled the key: its default,
        # the browser's own action, has been called off.
        self.page.evaluate("""window.prevented = {};
          window.addEventListener('keydown', (event) => { window.prevented[event.key] = event.defaultPrevented; })""")
        for key in ("P", "F12"):
            self.page.key(key, down=True)
            self.page.key(key, down=False)
        # Esc in the window: in full screen the browser may take it for itself until
        # the program's keyboard lock has been granted.
        self.hold("F4", "document.fullscreenElement !== null", "full screen")
        self.hold("F4", "document.fullscreenElement === null", "the window again")
        self.page.key("Escape", down=True)
        self.page.key("Escape", down=False)
        self.assertEqual(self.page.evaluate("window.prevented"),
                         {"p": True, "F12": True, "F4": True, "Escape": True})

    def test_f4_goes_full_screen_and_back(self):
        state = """(() => {
          const element = document.querySelector('#desktop .window');
          const canvas = element.querySelector('canvas');
          const desktop = document.getElementById('desktop').getBoundingClientRect();
          const place = canvas.getBoundingClientRect();
          return {full: element.classList.contains('full'),
                  browserFullScreen: document.fullscreenElement === document.getElementById('desktop'),
                  covers: place.left === desktop.left && place.top === desktop.top &&
                          place.width === desktop.width && place.height === desktop.height,
                  cursor: getComputedStyle(canvas).cursor};
        })()"""
        # Keys are looked at once a frame: each is held until it has been seen.
        full = self.hold("F4", f"(s => s.full && s.covers && s)({state})", "full screen")
        self.assertEqual(full["cursor"], "none")
        self.wait_for_frames(3)
        windowed = self.hold("F4", f"(s => !s.full && !s.browserFullScreen && s)({state})",
                             "the window again")
        self.assertNotEqual(windowed["cursor"], "none")
        self.wait_for_frames(3)
        place = self.client_place()
        self.assertEqual((place["x"], place["y"], place["width"], place["height"]), (20, 30, 800, 600))

    def test_full_screen_the_browser_refuses_covers_the_desktop_area(self):
        # Without a user's gesture the browser refuses full screen.
        self.start(settings(fullscreen="yes"), gesture=False)
        self.wait_for_frames(3)
        found = self.page.evaluate("""(() => {
          const desktop = document.getElementById('desktop').getBoundingClientRect();
          const place = document.querySelector('#desktop .window canvas').getBoundingClientRect();
          return {browserFullScreen: document.fullscreenElement !== null,
                  place: [place.left - desktop.left, place.top - desktop.top, place.width - desktop.width,
                          place.height - desktop.height]};
        })()""")
        self.assertEqual(found, {"browserFullScreen": False, "place": [0, 0, 0, 0]})

    def test_esc_ends_with_exit_code_0(self):
        # In full screen too, where the browser would take Esc for itself, after the
        # exit's own "Start again".
        for full_screen in (False, True):
            with self.subTest(full_screen=full_screen):
                if full_screen:
                    self.page.evaluate("document.getElementById('start-again').click()", gesture=True)
                    self.page.wait_for("quorvane.starts === 2 && quorvane.frames > 2", what="the start again")
                    self.hold("F4", "document.fullscreenElement !== null", "full screen")
                self.hold("Escape", "quorvane.exitCode !== null", "the exit")
                self.assertEqual(self.page.evaluate("quorvane.exitCode"), 0)
                self.assertEqual(self.page.evaluate("document.getElementById('exit-text').textContent"),
                                 "Quorvane has ended with exit code 0.")
                self.assertFalse(self.page.evaluate("document.getElementById('exit').hidden"))
                self.assertEqual(self.page.evaluate("document.querySelectorAll('#desktop .window').length"), 0)
                self.page.wait_for("document.fullscreenElement === null", what="the page out of full screen")


class DialogsTest(PageTest):
    CASES = [
        # settings (None: no file), the answer to a question, the dialogs, then the exit
        # code or None for a program that goes on running.
        ("no settings file, Cancel", None, False,
         [("confirm", "Start FullScreen?\n\nWould You Like To Run In Fullscreen Mode?")], None),
        ("multisample = 17", settings(fullscreen="no", multisample="17"), False,
         [("alert", "Error\n\nCouldn't create Direct3D device interface.")], 1),
        ("Slovak question", settings(language="1"), False,
         [("confirm", "Nastavenie obrazovky (pocas behu pomocou F4)\n\nCela obrazovka?")], None),
        ("Slovak error", settings(language="1", fullscreen="no", multisample="17"), False,
         [("alert", "ERROR\n\nNemozem vytvorit rozhranie pre kreslenie.\r\n"
                    "Pravdepodobne zariadenie nepodporuje pozadovane rozlisenie a rezim.\r\n"
                    "Creat IDirect3DDevice8 fail.")], 1),
    ]

    def test_dialogs(self):
        # Chromium shows every line break of a dialog as a line feed.
        for name, text, answer, dialogs, exit_code in self.CASES:
            with self.subTest(name):
                self.page.dialogs.clear()
                self.page.confirm_answer = answer
                self.start(text)
                if exit_code is None:
                    self.wait_for_frames(3)
                    self.assertFalse(self.page.evaluate(
                        "document.querySelector('#desktop .window').classList.contains('full')"))
                else:
                    self.page.wait_for("quorvane.exitCode !== null", what="the exit")
                    self.assertEqual(self.page.evaluate("quorvane.exitCode"), exit_code)
                self.assertEqual(self.page.dialogs,
                                 [(kind, message.replace("\r\n", "\n")) for kind, message in dialogs])


class LongUseTest(PageTest):
    def test_screenshots_go_on_across_starts_until_every_name_is_taken(self):
        # The first 994 names are taken by empty files put into the program's folder,
        # which the page lists as the program's own: the rest are real screenshots.
        self.page.evaluate("""(() => {
          for (let n = 0; n < 994; ++n) quorvane.program.FS.writeFile(`/screen${String(n).padStart(3, '0')}.bmp`, '');
          return true;
        })()""")
        self.page.wait_for("quorvane.screenshots.size === 994", what="the empty files listed")
        self.hold("F12", "quorvane.screenshots.size >= 997", "three screenshots")
        self.start(SHIPPED)
        self.hold("F12", "quorvane.screenshots.size === 999", "the last two names taken")
        self.page.key("F12", down=True)
        try:
            self.wait_for_frames(5)
        finally:
            self.page.key("F12", down=False)
        self.assertEqual(self.listed(), [f"screen{n:03}.bmp" for n in reversed(range(999))])
        # Every link downloads; the empty files are still empty, and each screenshot is
        # a whole BMP.
        sizes = self.page.evaluate(f"""(async () => {{
          const sizes = {{}};
          for (const link of document.querySelectorAll('#screenshots li a')) {{
            const bytes = await {DOWNLOAD}(link);
            const whole = bytes.length > 54 && bytes[0] === 0x42 && bytes[1] === 0x4D &&
                          new DataView(bytes.buffer).getUint32(2, true) === bytes.length;
            sizes[link.download] = whole ? 'bmp' : bytes.length;
          }}
          return sizes;
        }})()""")
        self.assertEqual(sizes, {f"screen{n:03}.bmp": 0 if n < 994 else "bmp" for n in range(999)})
        # Cleared, the list is empty and the next screenshot takes the first name again.
        self.page.evaluate("document.getElementById('clear-screenshots').click(), true")
        self.assertEqual(self.listed(), [])
        self.assertTrue(self.page.evaluate("document.getElementById('clear-screenshots').hidden"))
        self.hold("F12", "quorvane.screenshots.size > 0", "a screenshot after the clearing")
        self.assertEqual(self.listed()[-1], "screen000.bmp")

    def test_a_settings_text_too_long_to_edit_is_given_whole(self):
        # Pasted over the whole box: the key that matters comes after 100,000
        # characters of many scripts.
        filler = "".join(chr(0x20 + (n * 7919) % 0x2FFE0) for n in range(100_000)).replace("\x7f", " ")
        text = settings(fullscreen="no") + filler + "\nmultisample = 17\n"
        self.page.dialogs.clear()
        self.page.evaluate("document.getElementById('settings').select(), true")
        self.page.call("Input.insertText", {"text": text})
        found = self.page.evaluate("""({box: document.getElementById('settings').hidden,
          value: document.getElementById('settings').value,
          notice: document.getElementById('settings-too-large').hidden ? null :
                  document.getElementById('settings-too-large-text').textContent})""")
        self.assertEqual(found, {"box": True, "value": "",
                                 "notice": f"The file has {len(text):,} characters, too many to edit here "
                                           "(at most 8,192). Starting again gives the program the whole file."})
        self.page.evaluate("document.getElementById('start-with-settings').click(), true", True)
        self.page.wait_for("quorvane.starts === 2 && quorvane.exitCode !== null", what="the start's end")
        self.assertEqual(self.page.dialogs, [("alert", "Error\n\nCouldn't create Direct3D device interface.")])
        # Another file is edited in the box again, as typed.
        self.page.evaluate("document.getElementById('edit-new-settings').click(), true")
        self.page.call("Input.insertText", {"text": "width = 640"})
        self.assertEqual(self.page.evaluate("""[document.getElementById('settings').value,
          document.getElementById('settings').hidden, document.getElementById('settings-too-large').hidden]"""),
                         ["width = 640", False, True])

    def test_the_program_ends_with_a_quiet_console(self):
        # By Esc, and by the close a new start asks for.
        self.hold("Escape", "quorvane.exitCode !== null", "the exit")
        self.start(SHIPPED)
        self.start(SHIPPED)
        self.assertEqual([line for line in self.page.console if line.startswith("exception:")], [])

    def test_ended_programs_are_collected(self):
        # Each start is a whole program's memory: one that the page or the next start
        # still holds stays for as long as the page.
        self.page.evaluate("""window.collectedPrograms = 0,
          window.programs = new FinalizationRegistry(() => ++collectedPrograms),
          programs.register(quorvane.program, 0), true""")
        for _ in range(3):
            self.start(SHIPPED)
            self.page.evaluate("programs.register(quorvane.program, 0), true")
        # Finalisers run in a task of their own after the collection that found them.
        self.page.call("HeapProfiler.collectGarbage")
        self.page.call("HeapProfiler.collectGarbage")
        self.page.wait_for("collectedPrograms === 3", timeout=10, what="the ended programs collected")

"""The web bundle as a web host serves it: unpacked into an empty folder, served from
there alone, and opened in headless Chromium: the version in the footer, the first
frame, and Esc's exit.

Needs QUORVANE_WEB_BUNDLE (the zip that scripts/package makes) and QUORVANE_VERSION
(the project's)."""

import os
import tempfile
import unittest
import zipfile

import devtools  # tests/support, on PYTHONPATH

BUNDLE = os.environ.get("QUORVANE_WEB_BUNDLE", "")
VERSION = os.environ.get("QUORVANE_VERSION", "")

# The page's own files, the program's script and WebAssembly, and the licence.
FILES = {"index.html", "page.css", "page.js", "screenshots.js", "settings_box.js",
         "quorvane.js", "quorvane.wasm", "LICENSE"}

# How many colours the client area's canvas shows.
CANVAS_COLOURS = """(() => {
  const canvas = document.querySelector('#desktop .window canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const colours = new Set();
  for (let i = 0; i < data.length; i += 4) colours.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
  return colours.size;
})()"""


class BundleTest(unittest.TestCase):
    def test_the_unpacked_bundle_shows_its_version_draws_and_quits_on_esc(self):
        with zipfile.ZipFile(BUNDLE) as bundle, tempfile.TemporaryDirectory() as folder:
            names = [name for name in bundle.namelist() if not name.endswith("/")]
            top = {name.split("/")[0] for name in names}
            self.assertEqual(len(top), 1, "the bundle is not one folder")
            (top,) = top
            self.assertEqual({name[len(top) + 1:] for name in names}, FILES)
            bundle.extractall(folder)

            server, address = devtools.serve(os.path.join(folder, top))
            browser = devtools.Browser()
            try:
                page = browser.open(f"{address}/index.html")
                # The shipped settings ask about full screen: No gives the window.
                page.confirm_answer = False
                page.wait_for("window.quorvane && quorvane.frames > 0", what="the first frame")
                self.assertIn(f"Quorvane {VERSION} ", page.evaluate("document.querySelector('footer').textContent"))
                self.assertGreater(page.evaluate(CANVAS_COLOURS), 8, "the canvas shows no picture")
                page.key("Escape", down=True)
                try:
                    page.wait_for("quorvane.exitCode !== null", what="the exit")
                finally:
                    page.key("Escape", down=False)
                self.assertEqual(page.evaluate("quorvane.exitCode"), 0)
                page.close()
            finally:
                browser.close()
                server.shutdown()
                server.server_close()


if __name__ == "__main__":
    unittest.main()

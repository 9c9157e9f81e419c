"""Headless Chromium driven over the DevTools protocol: start it, open a page, press
keys, answer dialogs, run script and read the screen; and a folder served to it."""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket


def find_chromium():
    """The browser to drive: QUORVANE_CHROMIUM when set, else chromium on PATH."""
    return os.environ.get("QUORVANE_CHROMIUM") or shutil.which("chromium")


class DevToolsError(Exception):
    pass


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    """Serves the folder on 127.0.0.1 from a thread of its own; returns the server
    (shut it down when done) and its address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_port}"


# The DOM's key names and codes, and the Windows virtual-key code Chromium reports
# as keyCode, for the keys the tests press.
KEYS = {
    "Escape": ("Escape", "Escape", 27),
    "F4": ("F4", "F4", 115),
    "F12": ("F12", "F12", 123),
    "P": ("p", "KeyP", 80),
}


class Page:
    """One page of the browser, spoken to over its own WebSocket."""

    def __init__(self, url):
        self._socket = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self._next_id = 0
        self._events = []
        # Each dialog as it opened: its type ("alert", "confirm") and message.
        self.dialogs = []
        # The answer the next confirm gets; alerts are always closed with OK.
        self.confirm_answer = True
        self.console = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def close(self):
        self._socket.close()

    def _receive(self):
        message = json.loads(self._socket.recv())
        method = message.get("method")
        if method == "Page.javascriptDialogOpening":
            params = message["params"]
            self.dialogs.append((params["type"], params["message"]))
            # A dialog stops the page's script until it is answered, so it is answered
            # here, while waiting for whatever else.
            accept = self.confirm_answer if params["type"] == "confirm" else True
            self._send("Page.handleJavaScriptDialog", {"accept": accept})
        elif method == "Runtime.consoleAPICalled":
            texts = [str(arg.get("value", arg.get("description", ""))) for arg in message["params"]["args"]]
            self.console.append(" ".join(texts))
        elif method == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"]))
        elif method:
            self._events.append(message)
        return message

    def _send(self, method, params=None):
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params or {}}))
        return self._next_id

    def call(self, method, params=None):
        """Sends a command and returns its result, handling events that come first."""
        wanted = self._send(method, params)
        while True:
            message = self._receive()
            if message.get("id") == wanted:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                return message.get("result", {})

    def wait_for_event(self, method, timeout=30.0):
        """The parameters of the first event of that name yet to be handled."""
        deadline = time.monotonic() + timeout
        while True:
            for index, message in enumerate(self._events):
                if message["method"] == method:
                    del self._events[index]
                    return message.get("params", {})
            if time.monotonic() > deadline:
                raise DevToolsError(f"timed out waiting for {method}")
            self._receive()

    def read_stream(self, handle):
        """The whole text of a stream the browser returned, such as a trace."""
        parts = []
        while True:
            chunk = self.call("IO.read", {"handle": handle})
            parts.append(chunk["data"])
            if chunk.get("eof"):
                self.call("IO.close", {"handle": handle})
                return "".join(parts)

    def evaluate(self, expression, gesture=False):
        """The value of a script expression in the page; promises are awaited. With
        `gesture` the page takes it as a user's, as a click would be."""
        result = self.call(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": True, "userGesture": gesture},
        )
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {json.dumps(result['exceptionDetails'])}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30.0, what=None):
        """Polls the expression until it is truthy and returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError(f"timed out waiting for {what or expression}; console: {self.console[-20:]}")
            time.sleep(0.02)

    def key(self, name, down):
        key, code, virtual_key = KEYS[name]
        params = {"type": "keyDown" if down else "keyUp", "key": key, "code": code,
                  "windowsVirtualKeyCode": virtual_key, "nativeVirtualKeyCode": virtual_key}
        if down and len(key) == 1:
            params["text"] = key
        self.call("Input.dispatchKeyEvent", params)

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])


class Browser:
    """A headless Chromium of its own, with a fresh profile, ended on close."""

    def __init__(self, width=1400, height=1000):
        executable = find_chromium()
        if not executable:
            raise DevToolsError("chromium was not found (set QUORVANE_CHROMIUM or put it on PATH)")
        self._profile = tempfile.mkdtemp(prefix="quorvane-chromium-")
        arguments = [
            executable, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            f"--user-data-dir={self._profile}", f"--window-size={width},{height}",
            "--remote-debugging-port=0", "about:blank",
        ]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        self._process = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE, text=True)
        self._browser_url = self._read_address()

    def _read_address(self):
        seen = []
        for line in self._process.stderr:
            seen.append(line)
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                # The rest of its output is of no interest, but must not fill the pipe.
                threading.Thread(target=self._process.stderr.read, daemon=True).start()
                return found.group(1)
        raise DevToolsError("chromium ended before it listened: " + "".join(seen[-20:]))

    def open(self, url):
        """A new page at the URL, with its own connection."""
        browser = websocket.create_connection(self._browser_url, timeout=30, suppress_origin=True)
        try:
            browser.send(json.dumps({"id": 1, "method": "Target.createTarget", "params": {"url": "about:blank"}}))
            while True:
                message = json.loads(browser.recv())
                if message.get("id") == 1:
                    break
        finally:
            browser.close()
        target = message["result"]["targetId"]
        host = self._browser_url.split("/devtools/")[0]
        page = Page(f"{host}/devtools/page/{target}")
        # The page has the keyboard focus as a foreground tab would.
        page.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        page.call("Page.navigate", {"url": url})
        return page

    def close(self):
        self._process.terminate()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        shutil.rmtree(self._profile, ignore_errors=True)

// The page around the program: starts it on the desktop area, offers the settings
// file to edit, lists the screenshots it writes and says when it has ended. Each
// start is a fresh instance of the program, as a new process would be; what the page
// keeps across starts goes into its file system: the edited file, and the names of
// the screenshots, which the page itself keeps (screenshots.js).
'use strict';

const desktop = document.getElementById('desktop');
const frameRate = document.getElementById('frame-rate');
const status = document.getElementById('status');
const screenshotList = document.getElementById('screenshots');
const clearScreenshots = document.getElementById('clear-screenshots');
const exitBanner = document.getElementById('exit');
const exitText = document.getElementById('exit-text');

const kSettingsPath = '/data/init.txt';
const kScreenshotName = /^screen\d{3}\.bmp$/;

// What the tests and the page itself look at: the program now running, how it ended.
const quorvane = {
  program: null,
  starts: 0,
  running: false,
  exitCode: null,
  frames: 0,
  screenshots: new Map(),  // file name to its list item, until the list is cleared
  startAfterExit: null,    // the settings text (or null for none) of a start asked for
  onPresented: null,       // called with the frame's number while the canvas shows it
  kept: Promise.resolve(), // settles once the files listed so far are kept
};
window.quorvane = quorvane;

function showStatus(text) { status.textContent = text; }

// Files the program wrote since the last look become items at the top of the list,
// and links once they are kept. The program's own copy is emptied: its name stays
// taken, which is all the program's numbering needs, and its bytes leave its memory.
function collectScreenshots(program) {
  const FS = program.FS;
  for (const name of FS.readdir('/')) {
    if (!kScreenshotName.test(name) || quorvane.screenshots.has(name)) continue;
    const bytes = FS.readFile('/' + name);
    const size = bytes.length;
    FS.truncate('/' + name, 0);
    const item = document.createElement('li');
    item.textContent = `${name} (saving…)`;
    screenshotList.prepend(item);
    quorvane.screenshots.set(name, item);
    clearScreenshots.hidden = false;
    const kept = screenshotStore.keep(name, bytes).then((file) => {
      if (quorvane.screenshots.get(name) !== item) return;  // cleared meanwhile
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = name;
      link.textContent = `${name} (${size} bytes)`;
      item.replaceChildren(link);
    });
    quorvane.kept = Promise.all([quorvane.kept, kept]);
  }
}

// Forgets every screenshot, in the running program's folder too: the next one is
// screen000.bmp again.
function clearScreenshotList() {
  // A start whose runtime is still loading has none of the names yet.
  const FS = quorvane.running ? quorvane.program.FS : null;
  for (const [name, item] of quorvane.screenshots) {
    const link = item.querySelector('a');
    if (link) URL.revokeObjectURL(link.href);
    if (FS && FS.analyzePath('/' + name).exists) FS.unlink('/' + name);
  }
  quorvane.screenshots.clear();
  screenshotList.replaceChildren();
  clearScreenshots.hidden = true;
  quorvane.kept = screenshotStore.clear();
}

// Frames per second over the last whole second.
let rateSince = performance.now();
let framesSince = 0;
function countFrame() {
  ++quorvane.frames;
  ++framesSince;
  const now = performance.now();
  if (now - rateSince >= 1000) {
    frameRate.textContent = `${(framesSince * 1000 / (now - rateSince)).toFixed(1)} frames per second`;
    rateSince = now;
    framesSince = 0;
  }
}

function ended(code) {
  quorvane.running = false;
  quorvane.exitCode = code;
  exitText.textContent = `Quorvane has ended with exit code ${code}.`;
  exitBanner.hidden = false;
  showStatus('Ended');
  if (quorvane.startAfterExit !== null) {
    const {text} = quorvane.startAfterExit;
    quorvane.startAfterExit = null;
    // Once the ended program's stack has unwound: an error the new one makes while it
    // is built keeps its stack's frames, which would keep the ended program alive.
    queueMicrotask(() => start(text));
  }
}

// Starts the program with `text` as its settings file, or with none when it is null.
// A program still running is first closed as its close box would close it.
function start(text) {
  if (quorvane.running) {
    quorvane.startAfterExit = {text};
    quorvane.program.closeRequested = true;
    return;
  }
  exitBanner.hidden = true;
  ++quorvane.starts;
  quorvane.exitCode = null;
  quorvane.frames = 0;
  quorvane.running = true;
  showStatus('Running');
  desktop.focus();
  // The options become the program's Module, and each callback is called with it
  // as `this`; a close can be asked of it from the start.
  quorvane.program = {
    desktop,
    closeRequested: false,
    onRuntimeInitialized() {
      const FS = this.FS;
      if (text === undefined) {
        settingsBox.show(new TextDecoder().decode(FS.readFile(kSettingsPath)));
      } else if (text === null) {
        FS.unlink(kSettingsPath);
      } else {
        FS.writeFile(kSettingsPath, text);
      }
      for (const name of quorvane.screenshots.keys()) FS.writeFile('/' + name, '');
    },
    presented() {
      countFrame();
      collectScreenshots(this);
      if (quorvane.onPresented) quorvane.onPresented(quorvane.frames);
    },
    // Asked as the program hands the browser its turn: it waits while the files it
    // wrote are still on their way to the disk.
    holdBack() {
      return screenshotStore.caughtUp();
    },
    onExit(code) {
      collectScreenshots(this);
      ended(code);
    },
    onAbort(what) {
      quorvane.running = false;
      exitText.textContent = `Quorvane stopped on an error: ${what}`;
      exitBanner.hidden = false;
      showStatus('Stopped');
    },
  };
  createQuorvane(quorvane.program);
}
quorvane.start = start;

document.getElementById('start-again').addEventListener('click', () => start(settingsBox.text()));
document.getElementById('start-with-settings').addEventListener('click', () => start(settingsBox.text()));
document.getElementById('start-without-settings').addEventListener('click', () => start(null));
clearScreenshots.addEventListener('click', clearScreenshotList);
// The shipped file, as packed into the program.
start(undefined);

// Where the page keeps the screenshots once the program has written them: on disk,
// in a folder of the origin's private file system that is this page's own, so that
// a thousand of them cost the tab no memory. Where the browser offers no such file
// system (an address that is not secure), they are Blobs, which the browser may put
// on disk itself.
'use strict';

const screenshotStore = (() => {
  const kFolderPrefix = 'screenshots-';
  // Writes under way beyond which the program is held back until they catch up: the
  // bytes of each wait in memory until the disk has them.
  const kMostPending = 8;

  const pending = new Set();
  let folder = openFolder().catch(() => null);

  // A folder is a page's while the page holds the lock of its name; the folders of
  // pages that have closed are removed. The lock is taken before the folder is made,
  // so that no page removes the folder of another that is still opening.
  async function openFolder() {
    const root = await navigator.storage.getDirectory();
    const name = kFolderPrefix + crypto.randomUUID();
    await new Promise((held) => {
      navigator.locks.request(name, () => {
        held();
        return new Promise(() => {});  // held until the page closes
      });
    });
    for await (const other of root.keys()) {
      if (!other.startsWith(kFolderPrefix) || other === name) continue;
      navigator.locks.request(other, {ifAvailable: true}, (lock) =>
        lock && root.removeEntry(other, {recursive: true}).catch(() => {}));
    }
    return {root, name, handle: await root.getDirectoryHandle(name, {create: true})};
  }

  async function write(name, bytes) {
    const opened = await folder;
    if (opened) {
      try {
        const file = await opened.handle.getFileHandle(name, {create: true});
        const writable = await file.createWritable();
        await writable.write(bytes);
        await writable.close();
        return await file.getFile();
      } catch (error) {
        // A full disk or a refused quota: the file is kept in memory rather than lost.
      }
    }
    return new Blob([bytes], {type: 'image/bmp'});
  }

  return {
    // Keeps the file's bytes; a promise of the kept file, a Blob to download.
    keep(name, bytes) {
      const kept = write(name, bytes);
      pending.add(kept);
      kept.finally(() => pending.delete(kept));
      return kept;
    },

    // A promise that settles once the writes under way have caught up, or nothing
    // when there are few.
    caughtUp() {
      if (pending.size < kMostPending) return undefined;
      return Promise.allSettled([...pending]);
    },

    // Removes every kept file, once the writes under way have finished; files kept
    // from now on go into the emptied folder.
    clear() {
      const waiting = Promise.allSettled([...pending]);
      const previous = folder;
      folder = (async () => {
        await waiting;
        const opened = await previous;
        if (!opened) return null;
        await opened.root.removeEntry(opened.name, {recursive: true});
        return {...opened, handle: await opened.root.getDirectoryHandle(opened.name, {create: true})};
      })().catch(() => null);
      return folder;
    },
  };
})();

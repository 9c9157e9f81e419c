// The settings file's box. The program reads a file of any size, but a box lays out
// all its text at once, which for a long text of many scripts takes seconds and
// leaves the page frozen: a text too long to edit is kept aside whole, and the page
// says so instead of showing it.
'use strict';

const settingsBox = (() => {
  // Ten times the shipped file and more: even of the costliest characters to lay
  // out, the box then stays within a fraction of a second.
  const kLongestEditable = 8192;

  const box = document.getElementById('settings');
  const tooLarge = document.getElementById('settings-too-large');
  const tooLargeText = document.getElementById('settings-too-large-text');
  let keptAside = null;  // the text when it is too long for the box

  // As the user counts them: a character beyond the first 65,536 is two units of a
  // string.
  function characters(text) {
    let count = text.length;
    for (let i = 0; i < text.length; ++i) {
      const unit = text.charCodeAt(i);
      if (unit >= 0xDC00 && unit < 0xE000) --count;
    }
    return count;
  }

  function show(text) {
    const count = characters(text);
    if (count <= kLongestEditable) {
      keptAside = null;
      box.value = text;
      box.hidden = false;
      tooLarge.hidden = true;
      return;
    }
    keptAside = text;
    box.value = '';
    box.hidden = true;
    tooLargeText.textContent = `The file has ${count.toLocaleString('en')} characters, ` +
        `too many to edit here (at most ${kLongestEditable.toLocaleString('en')}). ` +
        'Starting again gives the program the whole file.';
    tooLarge.hidden = false;
  }

  // Typing, a paste or a drop that would make the text too long: the whole text it
  // would make is kept aside before the box lays any of it out.
  box.addEventListener('beforeinput', (event) => {
    const inserted = event.data ?? (event.dataTransfer && event.dataTransfer.getData('text/plain'));
    if (!inserted) return;
    const {selectionStart: start, selectionEnd: end, value} = box;
    const text = value.slice(0, start) + inserted + value.slice(end);
    if (characters(text) <= kLongestEditable) return;
    event.preventDefault();
    show(text);
  });

  document.getElementById('edit-new-settings').addEventListener('click', () => {
    show('');
    box.focus();
  });

  return {
    show,
    // The settings text as the box has it, or as it was kept aside.
    text: () => keptAside ?? box.value,
  };
})();

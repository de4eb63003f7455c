// The clipboard: copying an edit's selection (WM_COPY), and pastes, which
// go to the program whole.

var tobrelClipboard = (function () {
  'use strict';

  // Where the program breaks a read-only text area's lines: the positions
  // in `whole` before which `shown` (the text in its lines) has a line feed
  // of its own. The field shows `shown`; the text it stands for, its
  // selection and its copy are `whole`'s.
  function softBreaks(whole, shown) {
    const breaks = [];
    for (let i = 0, j = 0; j < shown.length; ++j) {
      if (i < whole.length && shown[j] === whole[i]) ++i;
      else breaks.push(i);
    }
    return breaks;
  }

  // A position in the whole text as one in the shown text: at a break, the
  // start of the next row.
  function shownOffset(breaks, offset) {
    let n = 0;
    while (n < breaks.length && breaks[n] <= offset) ++n;
    return offset + n;
  }

  // A position in the shown text as one in the whole text: a break's line
  // feed counts for nothing.
  function wholeOffset(breaks, offset) {
    let n = 0;
    while (n < breaks.length && breaks[n] + n < offset) ++n;
    return offset - n;
  }

  // A copy or drag from a text area shown in the program's lines gives the
  // selected part of the whole text, without the breaks.
  function giveWhole(el, data) {
    const b = el.tobrelBreaks;
    data.setData('text/plain', el.tobrelText.substring(wholeOffset(b, el.selectionStart),
                                                       wholeOffset(b, el.selectionEnd)));
  }

  // A paste into an edit: the program takes the text whole and decides
  // what the edit keeps of it.
  let pasted = '';
  function onPaste(el, window, control, e) {
    e.preventDefault();
    if (el.readOnly || !e.clipboardData) return;
    pasted = e.clipboardData.getData('text/plain');
    tobrelBridge.post(tobrelProtocol.ActionKind.Paste, window, control);
  }

  function takePaste() {
    const text = pasted;
    pasted = '';
    return text;
  }

  // The clipboard API where the page may use it; where it is refused, the
  // edit's own copy command with the selection (`text`) in place.
  function copyText(el, text) {
    if (!text) return;
    const fallback = () => {
      const active = document.activeElement;
      el.focus();
      try { document.execCommand('copy'); } catch (ignored) { /* nothing else to try */ }
      if (active && active !== el) active.focus();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(fallback);
    } else {
      fallback();
    }
  }

  return { onPaste: onPaste, takePaste: takePaste, copyText: copyText, softBreaks: softBreaks,
           shownOffset: shownOffset, wholeOffset: wholeOffset, giveWhole: giveWhole };
})();

// The clipboard: copying an edit's selection (WM_COPY), and pastes into a
// single-line edit, which keeps only the text's first line, as the real edit
// control does.

var tobrelClipboard = (function () {
  'use strict';

  // What a single-line edit keeps of a pasted text: up to its first line
  // feed, less a carriage return just before it. A lone carriage return is
  // kept (the page's field shows it as a space).
  function firstLine(text) {
    const lf = text.indexOf('\n');
    if (lf < 0) return text;
    return text.substring(0, lf > 0 && text[lf - 1] === '\r' ? lf - 1 : lf);
  }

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

  // Typed into the field as the user's own input: the field's undo, its text
  // limit and its input event stay the browser's. An empty text deletes the
  // selection.
  function insertText(el, text) {
    if (document.execCommand('insertText', false, text)) return;
    const start = el.selectionStart, end = el.selectionEnd;
    const room = el.maxLength >= 0 ? el.maxLength - (el.value.length - (end - start)) : text.length;
    el.setRangeText(text.substring(0, Math.max(0, room)), start, end, 'end');
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }

  // A paste into a single-line edit.
  function onPaste(el, e) {
    if (el.readOnly || !e.clipboardData) return;
    const text = e.clipboardData.getData('text/plain');
    const kept = firstLine(text);
    if (kept === text) return;  // the browser pastes it as it is
    e.preventDefault();
    insertText(el, kept);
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

  return { firstLine: firstLine, onPaste: onPaste, copyText: copyText, softBreaks: softBreaks,
           shownOffset: shownOffset, wholeOffset: wholeOffset, giveWhole: giveWhole };
})();

// The controls of a dialog as DOM elements: push buttons, group boxes,
// edits, static texts and pictures, with their texts, focus and selection.

var tobrelControls = (function () {
  'use strict';

  const Kind = tobrelProtocol.ControlKind;
  const Align = tobrelProtocol.Align;
  const Role = tobrelProtocol.Role;

  // A label's text comes broken into its lines, one a row, as the program
  // lays it out; each line is drawn as it stands, on a row of its own, so
  // that every engine breaks it the same way. The rows keep the text whole
  // as the label's content, which names it.
  // A row the program cuts at the label's edge (`shown`, its rows as drawn)
  // keeps the rest of its text, undrawn: the label's name is the whole text.
  function appendLabelText(element, text, prefix, shown) {
    const drawn = shown ? shown.split('\n') : [];
    text.split('\n').forEach((line, i) => {
      const row = document.createElement('span');
      row.className = 'tobrel-line';
      const end = i < drawn.length ? drawn[i].length : line.length;
      appendMnemonicText(row, line.substring(0, end), prefix);
      if (end < line.length) {
        const rest = document.createElement('span');
        rest.className = 'tobrel-clipped';
        appendMnemonicText(rest, line.substring(end), prefix);
        row.append(rest);
      }
      element.append(row);
    });
  }

  // Text with "&x" shown as an underlined x and "&&" as one "&".
  function appendMnemonicText(element, text, prefix) {
    if (!prefix) {
      element.textContent = text;
      return;
    }
    let run = '';
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '&' && i + 1 < text.length) {
        ++i;
        if (text[i] !== '&') {
          element.append(run);
          run = '';
          const u = document.createElement('u');
          u.textContent = text[i];
          element.append(u);
          continue;
        }
      }
      run += text[i];
    }
    element.append(run);
  }

  // A picture's source, left as it is when it is the same: the picture then
  // stays as it was decoded.
  function setSource(img, src) {
    if (img.getAttribute('src') !== src) img.src = src;
  }

  // An image file as a data: URL, which needs no revoking.
  function imageUrl(file, type) {
    let binary = '';
    for (let i = 0; i < file.length; i += 4096) {
      binary += String.fromCharCode.apply(null, file.subarray(i, Math.min(file.length, i + 4096)));
    }
    return 'data:' + type + ';base64,' + btoa(binary);
  }

  // The control of dialog `d` that holds `element`, or null.
  function controlOf(d, element) {
    for (const c of d.order) {
      if (c.el === element || (c.el && c.el.contains(element) && c.el !== element)) return c;
    }
    return null;
  }

  function controlElement(window, control) {
    const d = tobrelFrame.dialogs.get(window);
    const c = d && d.byHandle.get(control);
    return c ? c.el : null;
  }

  function alignText(el, align) {
    if (align === Align.Center) el.style.textAlign = 'center';
    if (align === Align.Right) el.style.textAlign = 'right';
  }

  // Space presses a push button and clicks it as it is let go, as a Win32
  // button does, in every engine (Firefox leaves some alone).
  function pressWithSpace(el, click) {
    let pressed = false;
    const plain = (e) => e.key === ' ' && !e.altKey && !e.ctrlKey && !e.metaKey;
    el.addEventListener('keydown', (e) => {
      if (!plain(e)) return;
      e.preventDefault();
      pressed = true;
    });
    el.addEventListener('keyup', (e) => {
      if (!plain(e) || !pressed) return;
      e.preventDefault();
      pressed = false;
      click();
    });
    el.addEventListener('blur', () => { pressed = false; });
  }

  // An edit's text; a read-only text area shows it as `shown`, in the
  // program's lines.
  function setEditText(el, text, shown) {
    if (el.wrap !== 'off') {
      el.value = text;
      // Large type, only as large as the whole text fits.
      if (el.classList.contains('tobrel-result')) {
        el.style.setProperty('--tobrel-chars', String(Math.max(4, text.length)));
      }
      return;
    }
    el.tobrelText = text;
    el.tobrelBreaks = tobrelClipboard.softBreaks(text, shown);
    el.value = shown;
  }

  function makeEdit(el, handle, s) {
    if (!s.multiLine) el.type = s.password ? 'password' : 'text';
    el.className = 'tobrel-edit';
    el.autocomplete = 'off';
    el.spellcheck = false;
    el.setAttribute('autocorrect', 'off');
    el.setAttribute('autocapitalize', 'off');
    el.readOnly = s.readOnly;
    if (!s.multiLine && !s.readOnly) {
      // The keyboard's own: the numeric and decimal keypads lack the minus
      // sign, or offer the region's decimal comma alone, which the program
      // reads as the end of the number. Enter ends the program, as on
      // Windows, and its key says so.
      el.inputMode = 'text';
      el.enterKeyHint = 'done';
    }
    if (s.textLimit > 0) el.maxLength = s.textLimit;
    alignText(el, s.align);
    if (s.multiLine && !s.verticalScroll) el.style.overflowY = 'hidden';
    if (s.multiLine && s.readOnly) {
      // Shown in the program's lines, one a row, in every engine alike.
      el.wrap = 'off';
      el.style.overflowX = 'hidden';
      el.addEventListener('copy', (e) => {
        if (!e.clipboardData) return;
        e.preventDefault();
        tobrelClipboard.giveWhole(el, e.clipboardData);
      });
      el.addEventListener('dragstart', (e) => { if (e.dataTransfer) tobrelClipboard.giveWhole(el, e.dataTransfer); });
    }
    setEditText(el, s.text, s.shown);
    el.addEventListener('input', () => tobrelBridge.post(tobrelProtocol.ActionKind.Input, handle, s.handle));
    // A field stays scrolled where it was as it loses the focus, as an edit
    // control does; the engines scroll it back to its start.
    el.addEventListener('blur', () => {
      const left = el.scrollLeft;
      setTimeout(() => { el.scrollLeft = left; }, 0);
    });
    el.addEventListener('paste', (e) => tobrelClipboard.onPaste(el, handle, s.handle, e));
    // The edit's undo is the program's, never the browser's history.
    el.addEventListener('beforeinput', (e) => {
      if (e.inputType !== 'historyUndo' && e.inputType !== 'historyRedo') return;
      e.preventDefault();
      if (e.inputType === 'historyUndo') tobrelBridge.post(tobrelProtocol.ActionKind.Undo, handle, s.handle);
    });
  }

  // The element a control of kind `s` is made of: the one the program makes,
  // and the one it takes from the first frame.
  function tagOf(s) {
    if (s.kind === Kind.PushButton) return 'BUTTON';
    if (s.kind === Kind.Edit) return s.multiLine ? 'TEXTAREA' : 'INPUT';
    if (s.kind === Kind.Picture && !s.warningSign) return 'IMG';
    return 'DIV';
  }

  // The first frame's element for the control the program makes next, when
  // it is the same control; emptied of what the program puts in again.
  function takeFirst(d, s) {
    if (!d.firstControls || !d.firstControls.length) return null;
    const el = d.firstControls[0];
    if (el.tagName !== tagOf(s) || el.dataset.controlId !== String(s.id)) return null;
    d.firstControls.shift();
    if (el.tagName !== 'INPUT' && el.tagName !== 'TEXTAREA' && el.tagName !== 'IMG') {
      el.replaceChildren();
    }
    return el;
  }

  function createControl(handle, s) {
    const d = tobrelFrame.dialogs.get(handle);
    const first = takeFirst(d, s);
    const el = first || document.createElement(tagOf(s));
    if (s.kind === Kind.PushButton) {
      el.type = 'button';
      el.className = 'tobrel-button' + (s.isDefault ? ' tobrel-default' : '');
      appendMnemonicText(el, s.text, true);
      el.addEventListener('click', () => tobrelBridge.post(tobrelProtocol.ActionKind.Click, handle, s.handle));
      pressWithSpace(el, () => tobrelBridge.post(tobrelProtocol.ActionKind.Click, handle, s.handle));
    } else if (s.kind === Kind.GroupBox) {
      el.className = 'tobrel-group';
      const legend = document.createElement('span');
      appendMnemonicText(legend, s.text, true);
      legend.style.top = '-7px';
      el.append(legend);
    } else if (s.kind === Kind.Edit) {
      makeEdit(el, handle, s);
    } else if (s.kind === Kind.StaticText) {
      el.className = 'tobrel-label' + (s.noWrap ? ' tobrel-nowrap' : '');
      alignText(el, s.align);
      appendLabelText(el, s.text, s.prefix, s.shown);
    } else if (s.kind === Kind.Picture && s.warningSign) {
      el.className = 'tobrel-sign';
      el.append(tobrelMessageBox.warningSign());
    } else if (s.kind === Kind.Picture) {
      el.className = 'tobrel-picture';
      el.alt = '';
      el.draggable = false;
    }
    el.id = 'tobrel-' + handle + '-' + (d.order.length + 1);
    el.dataset.controlId = String(s.id);
    place(el, s.x, s.y, s.cx, s.cy);
    if (s.disabled) el.disabled = true;
    if (s.hidden) el.hidden = true;
    // The dialog manager moves the focus, to statics too (the arrow keys);
    // a click does not give a static the focus. A picture is decoration to a
    // reader, and a focusable one would not be: it takes the focus only
    // while it has it (focusControl).
    if (s.kind !== Kind.Picture) el.tabIndex = -1;
    // (A picture is left without a listener, which would make it a control
    // to Chromium's reader; the dialog's own listener keeps its clicks.)
    if (s.kind !== Kind.PushButton && s.kind !== Kind.Edit && s.kind !== Kind.Picture) {
      el.addEventListener('mousedown', (e) => e.preventDefault());
    }
    const c = { handle: s.handle, id: s.id, kind: s.kind, prefix: s.prefix, el: el };
    d.order.push(c);
    d.byHandle.set(s.handle, c);
    if (!first) d.client.append(el);
  }

  // Where the program puts a control; laid out in one column (the phone
  // presentation), the controls follow in reading order: by row, then from
  // the left, which puts each label before the field it names.
  function place(el, x, y, w, h) {
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    el.style.width = w + 'px';
    el.style.height = h + 'px';
    el.style.order = String(Math.max(0, y) * 4096 + Math.max(0, x));
    if (el.tagName === 'IMG') {  // a picture's own size, for a presentation that scales it
      el.style.setProperty('--tobrel-w', w + 'px');
      el.style.setProperty('--tobrel-h', h + 'px');
    }
  }

  function moveControl(window, control, x, y, w, h) {
    place(controlElement(window, control), x, y, w, h);
  }

  // What assistive technology is told of a control, as the program's record
  // has it (0: of the dialog), in ARIA's terms. A label or push button is
  // named by its content, its text; an edit by the label element that shows
  // its name; a picture without a name is decoration.
  function setAccessible(window, control, r) {
    const d = tobrelFrame.dialogs.get(window);
    if (!control) {
      tobrelFrame.setDialogAccessible(d, r);
      return;
    }
    const el = d.byHandle.get(control).el;
    const labelEl = r.label ? controlElement(window, r.label) : null;
    el.removeAttribute('aria-labelledby');
    el.removeAttribute('aria-label');
    if (r.role === Role.Picture) {
      const picture = el.tagName === 'IMG' ? el : el.firstElementChild;
      if (el.tagName === 'IMG') el.alt = r.name;
      else if (r.name) picture.setAttribute('aria-label', r.name);
      else picture.removeAttribute('aria-label');
      if (r.name) picture.setAttribute('role', 'img');
      else picture.removeAttribute('role');
      if (el.tagName !== 'IMG') picture.setAttribute('aria-hidden', r.name ? 'false' : 'true');
    } else if (labelEl) {
      el.setAttribute('aria-labelledby', labelEl.id);
      labelEl.classList.add('tobrel-names');  // kept by its field wherever the page lays them out
    } else if (r.name && r.role !== Role.Label && r.role !== Role.PushButton) {
      el.setAttribute('aria-label', r.name);
    }
    if (r.role === Role.Group) el.setAttribute('role', 'group');
    if (r.shortcut) el.setAttribute('aria-keyshortcuts', 'Alt+' + String.fromCharCode(r.shortcut).toUpperCase());
    else el.removeAttribute('aria-keyshortcuts');
    if (r.disabled) el.setAttribute('aria-disabled', 'true');
    else el.removeAttribute('aria-disabled');
    // The field that tells the program's answer: in large type where the
    // page is laid out for the hand.
    el.classList.toggle('tobrel-result', !!r.announced);
    if (r.announced) tobrelFrame.statusOf(d);
  }

  function setPicture(window, control, file, isIcon, w, h) {
    const el = controlElement(window, control);
    setSource(el, imageUrl(file, isIcon ? 'image/x-icon' : 'image/bmp'));
    place(el, parseInt(el.style.left, 10) || 0, parseInt(el.style.top, 10) || 0, w, h);
  }

  function controlText(window, control) {
    const el = controlElement(window, control);
    if (el && el.tobrelText !== undefined) return el.tobrelText;
    return el && 'value' in el ? el.value : '';
  }

  // An edit's text; a label's, button's or group box's caption drawn again.
  function setControlText(window, control, value, shown) {
    const c = tobrelFrame.dialogs.get(window).byHandle.get(control);
    const el = c.el;
    if (el.tagName === 'TEXTAREA' || el.tagName === 'INPUT') {
      setEditText(el, value, shown);
    } else if (c.kind === Kind.GroupBox) {
      const legend = el.firstChild;
      legend.replaceChildren();
      appendMnemonicText(legend, value, true);
    } else if (c.kind === Kind.PushButton) {
      el.replaceChildren();
      appendMnemonicText(el, value, true);
    } else if (c.kind === Kind.StaticText) {
      el.replaceChildren();
      appendLabelText(el, value, c.prefix, shown);
    }
  }

  function setDefault(window, control, isDefault) {
    const el = controlElement(window, control);
    if (el) el.classList.toggle('tobrel-default', isDefault);
  }

  // A dialog not shown yet takes the focus as it is shown.
  function focusControl(window, control) {
    const d = tobrelFrame.dialogs.get(window);
    const el = controlElement(window, control);
    if (!el) return;
    if (!el.hasAttribute('tabindex')) {
      el.tabIndex = -1;
      el.addEventListener('blur', () => el.removeAttribute('tabindex'), { once: true });
    }
    if (d.frame.style.visibility === 'hidden') d.pendingFocus = el;
    else el.focus();
  }

  function focusedControl(window) {
    const d = tobrelFrame.dialogs.get(window);
    if (!d) return 0;
    const focused = d.frame.style.visibility === 'hidden' ? d.pendingFocus : document.activeElement;
    const c = focused ? controlOf(d, focused) : null;
    return c ? c.handle : 0;
  }

  // The caret at `caret`, the other end at `anchor`.
  function setSelection(window, control, anchor, caret) {
    const el = controlElement(window, control);
    const whole = el.tobrelText;
    const n = whole !== undefined ? whole.length : el.value.length;
    let a = Math.min(Math.max(anchor, 0), n), c = Math.min(Math.max(caret, 0), n);
    if (whole !== undefined) {
      a = tobrelClipboard.shownOffset(el.tobrelBreaks, a);
      c = tobrelClipboard.shownOffset(el.tobrelBreaks, c);
    }
    el.setSelectionRange(Math.min(a, c), Math.max(a, c), c < a ? 'backward' : 'forward');
  }

  function selectionOf(window, control) {
    const el = controlElement(window, control);
    const backward = el.selectionDirection === 'backward';
    const b = el.tobrelBreaks;
    const whole = (offset) => (b ? tobrelClipboard.wholeOffset(b, offset) : offset);
    return { anchor: whole(backward ? el.selectionEnd : el.selectionStart),
             caret: whole(backward ? el.selectionStart : el.selectionEnd) };
  }

  function copyText(window, control, text) {
    tobrelClipboard.copyText(controlElement(window, control), text);
  }

  Object.assign(tobrelPage, {
    createControl: createControl, moveControl: moveControl, setAccessible: setAccessible,
    setDefault: setDefault, takePaste: tobrelClipboard.takePaste,
    setPicture: setPicture, controlText: controlText, setControlText: setControlText,
    focusControl: focusControl, focusedControl: focusedControl, setSelection: setSelection,
    selectionOf: selectionOf, copyText: copyText,
  });

  return { appendMnemonicText: appendMnemonicText, imageUrl: imageUrl, setSource: setSource,
           controlOf: controlOf };
})();

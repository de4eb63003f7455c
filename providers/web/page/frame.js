// Dialogs as the page draws them: the frame with its caption (small icon,
// title, close box), the client area and its paint layer; showing, moving
// and closing them; the keys the program's dialog manager takes.

var tobrelFrame = (function () {
  'use strict';

  const Action = tobrelProtocol.ActionKind;
  const Kind = tobrelProtocol.ControlKind;
  const desktop = Module['tobrelDesktop'];
  const units = Module['tobrelFontUnits'] || {};
  const kFrame = 3;     // the modal frame's width on each side, pixels
  const kCaption = 18;  // the caption's height

  const dialogs = new Map();  // window handle -> dialog
  let titles = 0;

  function fontCss(px) { return px + 'px "Tobrel Sans"'; }

  // The dialog base units of the font at `px` pixels, as the system measures
  // them (the average width of the Latin letters, rounded the documented
  // way, and the character cell), worked out when the page was built
  // (make_page_shell.py): the window drawn into the page before the program
  // ran has them too. A size beyond those is measured, its cell taken as
  // the nearest size's grown in proportion.
  function measureFont(px) {
    const known = units[String(px)];
    if (known) return { cx: known[0], cy: known[1] };
    const context = document.createElement('canvas').getContext('2d');
    context.font = fontCss(px);
    const width = Math.round(
      context.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz').width);
    const sizes = Object.keys(units).map(Number);
    const near = sizes.length ? sizes.reduce((a, b) => (Math.abs(b - px) < Math.abs(a - px) ? b : a))
                              : 0;
    const cy = near ? Math.ceil(units[String(near)][1] * px / near) : Math.ceil(px * 1.15);
    return { cx: ((width / 26 | 0) + 1) >> 1, cy: cy };
  }

  // The main window drawn into the page when it was built, until the
  // program's takes it over: its elements become the program's window's,
  // the same ones, as the program makes them, so that nothing on the screen
  // changes. The program makes it in one go, before anything is drawn again.
  // A first window unlike the program's is dropped, and the program's made
  // afresh.
  function firstFrameFor(templateId, alert) {
    const first = desktop.querySelector('.tobrel-frame[data-tobrel-first]');
    if (!first) return null;
    if (!alert && first.dataset.dialogId === String(templateId) && !first.tobrelTaken) {
      first.tobrelTaken = true;
      return first;
    }
    dropFirstFrame(first);
    return null;
  }

  function dropFirstFrame(first) {
    first.remove();
    dropFirstStyle();
  }

  // The rules that placed the first window's elements, no longer anyone's.
  function dropFirstStyle() {
    const style = document.getElementById('tobrel-first-style');
    if (style) style.remove();
  }

  // The program's window is whole: what of the first one it did not take is
  // gone, and its elements keep only the styles the program gave them.
  function tookOver(d) {
    for (const el of d.firstControls) el.remove();
    d.firstControls = null;
    for (const el of [d.frame, ...d.frame.querySelectorAll('[data-tobrel-first], [data-tobrel-focus]')]) {
      el.removeAttribute('data-tobrel-first');
      el.removeAttribute('data-tobrel-focus');
    }
    dropFirstStyle();
    const callback = Module['tobrelTakenOver'];
    if (callback) queueMicrotask(() => callback(d.frame));
  }

  // `first`'s element for `selector`, or else a new `tag`.
  function take(first, selector, tag) {
    return (first && first.querySelector(selector)) || document.createElement(tag);
  }

  // A frame with its caption, hidden until shown; the first frame's, where
  // it is taken over.
  function makeFrame(titleText, withClose, first) {
    const frame = first || document.createElement('div');
    frame.className = 'tobrel-frame';
    frame.style.visibility = 'hidden';
    const caption = take(first, '.tobrel-caption', 'div');
    caption.className = 'tobrel-caption';
    const icon = take(first, '.tobrel-caption-icon', 'img');
    icon.className = 'tobrel-caption-icon';
    icon.alt = '';
    icon.hidden = true;
    const title = take(first, '.tobrel-title', 'span');
    title.className = 'tobrel-title';
    title.id = 'tobrel-title-' + (++titles);
    title.textContent = titleText;
    if (!first) caption.append(icon, title);
    let close = null;
    if (withClose) {
      close = take(first, '.tobrel-close', 'button');
      close.type = 'button';
      close.className = 'tobrel-close';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      if (!first) caption.append(close);
    }
    if (!first) frame.append(caption);
    return { frame: frame, caption: caption, icon: icon, title: title, close: close };
  }

  // Dragging the caption moves the window, as on Windows: with the mouse, a
  // pen or a finger, the pointer held by the caption until it is let go.
  function dragWithPointer(frame, caption, startEvent) {
    const start = tobrelScale.toDesktop(startEvent.clientX, startEvent.clientY);
    const x0 = start.x - frame.offsetLeft;
    const y0 = start.y - frame.offsetTop;
    const id = startEvent.pointerId;
    try {
      caption.setPointerCapture(id);
    } catch (e) { /* a pointer already gone */ }
    function move(e) {
      if (e.pointerId !== id) return;
      const at = tobrelScale.toDesktop(e.clientX, e.clientY);
      frame.style.left = (at.x - x0) + 'px';
      frame.style.top = (at.y - y0) + 'px';
    }
    function up(e) {
      if (e.pointerId !== id) return;
      document.removeEventListener('pointermove', move, true);
      document.removeEventListener('pointerup', up, true);
      document.removeEventListener('pointercancel', up, true);
    }
    document.addEventListener('pointermove', move, true);
    document.addEventListener('pointerup', up, true);
    document.addEventListener('pointercancel', up, true);
  }

  const kLongPress = 500;  // ms a finger rests before it asks for the menu
  const kStill = 10;       // CSS pixels it may stray meanwhile

  // A finger or pen resting on the caption icon or the dialog's background
  // opens the system menu there, as the right button does.
  function onLongPress(d, e, onBackground) {
    if (e.pointerType === 'mouse' || !e.isPrimary || d.frame.inert || !onBackground(e.target)) {
      return;
    }
    const x = e.clientX, y = e.clientY, id = e.pointerId;
    const stop = () => {
      clearTimeout(d.longPress);
      d.longPress = null;
      document.removeEventListener('pointermove', strayed, true);
      document.removeEventListener('pointerup', lifted, true);
      document.removeEventListener('pointercancel', lifted, true);
    };
    const strayed = (m) => {
      if (m.pointerId === id && Math.hypot(m.clientX - x, m.clientY - y) > kStill) stop();
    };
    const lifted = (m) => { if (m.pointerId === id) stop(); };
    clearTimeout(d.longPress);
    d.longPress = setTimeout(() => {
      stop();
      d.menuByPress = true;  // the engine's own context menu event that may follow is this one
      const at = tobrelScale.toDesktop(x, y);
      tobrelBridge.post(Action.SysMenu, d.handle, 0, 0, at.x, at.y);
    }, kLongPress);
    d.stopPress = stop;
    document.addEventListener('pointermove', strayed, true);
    document.addEventListener('pointerup', lifted, true);
    document.addEventListener('pointercancel', lifted, true);
  }

  // The keys a Win32 dialog takes before the focused control sees them: the
  // program says which, at once, and then handles them as actions.
  function onDialogKey(d, e) {
    if (d.frame.inert || e.defaultPrevented) return;
    const mods = tobrelKeyboard.modifiersOf(e);
    const focused = tobrelControls.controlOf(d, document.activeElement);
    const stroke = tobrelKeyboard.strokeOf(e);
    if (stroke.key === tobrelProtocol.Key.Other) return;
    const control = focused ? focused.handle : 0;
    if (!tobrelProgram.isDialogKey(d.handle, control, stroke.key, stroke.character, mods.shift,
                                   mods.ctrl, mods.alt, mods.meta)) return;
    e.preventDefault();
    e.stopPropagation();
    tobrelBridge.post(Action.Key, d.handle, control, 0, stroke.key, stroke.character, mods);
  }

  function listen(d) {
    const parts = d;
    parts.frame.addEventListener('keydown', (e) => onDialogKey(d, e));
    const onBackground = (target) => {
      const c = tobrelControls.controlOf(d, target);
      return target === d.client || target === parts.icon || target === parts.caption ||
        target === parts.title ||
        (c && c.kind !== Kind.Edit && c.kind !== Kind.PushButton);
    };
    parts.frame.addEventListener('contextmenu', (e) => {
      if (!onBackground(e.target) || parts.frame.inert) return;
      e.preventDefault();
      if (d.menuByPress) {  // already opened by the long press
        d.menuByPress = false;
        return;
      }
      if (d.longPress) d.stopPress();  // the engine's long press came first
      const at = tobrelScale.toDesktop(e.clientX, e.clientY);
      tobrelBridge.post(Action.SysMenu, d.handle, 0, 0, at.x, at.y);
    });
    parts.frame.addEventListener('pointerdown', (e) => {
      d.menuByPress = false;
      onLongPress(d, e, onBackground);
    });
    parts.icon.addEventListener('mousedown', (e) => {
      if (e.button !== 0 || parts.frame.inert) return;
      e.preventDefault();
      const f = parts.frame;
      if (desktop.classList.contains('tobrel-phone')) {  // under the icon, where it is drawn
        const r = parts.icon.getBoundingClientRect();
        tobrelBridge.post(Action.SysMenu, d.handle, 0, 0, Math.round(r.left), Math.round(r.bottom));
        return;
      }
      tobrelBridge.post(Action.SysMenu, d.handle, 0, 0, f.offsetLeft,
                        f.offsetTop + kFrame + kCaption);
    });
    // The caption takes no focus from the controls; dragging it moves the window.
    parts.caption.addEventListener('mousedown', (e) => e.preventDefault());
    parts.caption.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || e.target === parts.icon || e.target === parts.close) return;
      if (desktop.classList.contains('tobrel-phone')) return;  // a bar that stays put
      dragWithPointer(parts.frame, parts.caption, e);
    });
    if (parts.close) {
      parts.close.addEventListener('click', () => tobrelBridge.post(Action.CloseBox, d.handle));
    }
    // A click on the dialog's own surface leaves the focus where it was.
    d.client.addEventListener('mousedown', (e) => {
      const c = tobrelControls.controlOf(d, e.target);
      if (!c || (c.kind !== Kind.Edit && c.kind !== Kind.PushButton)) e.preventDefault();
    });
  }

  // A message box (`alert`) is an alert dialog as a whole, frame and all.
  function createDialog(handle, templateId, title, sysMenu, owner, fontPx, cellHeight, alert) {
    const first = firstFrameFor(templateId, alert);
    const parts = makeFrame(title, sysMenu, first);
    const client = take(first, '.tobrel-client', 'div');
    client.className = 'tobrel-client';
    // An owned window is shown over its owner: a sheet in the phone presentation.
    parts.frame.classList.toggle('tobrel-owned', !!owner);
    client.dataset.dialogId = String(templateId);
    parts.frame.dataset.dialogId = String(templateId);
    // The font's size and family; weight and style are the page's normal ones.
    client.style.fontSize = fontPx + 'px';
    client.style.fontFamily = '"Tobrel Sans"';
    client.style.lineHeight = cellHeight + 'px';
    const paint = take(first, '.tobrel-paint', 'div');  // what the program paints itself
    paint.className = 'tobrel-paint';
    paint.style.inset = '0';
    paint.style.pointerEvents = 'none';
    parts.frame.style.left = '0px';
    parts.frame.style.top = '0px';
    const d = Object.assign(parts, {
      handle: handle, client: client, paint: paint, order: [], byHandle: new Map(),
      sysMenu: sysMenu, owner: owner ? dialogs.get(owner) : null,
      pendingFocus: null, painted: new Set(),
      // The first frame's controls, in the order the program made them.
      firstControls: first ? Array.from(client.children).filter((el) => el !== paint) : null,
    });
    dialogs.set(handle, d);
    listen(d);
    if (!first) {
      client.append(paint);
      parts.frame.append(client);
      desktop.append(parts.frame);
    }
  }

  // The frame fits the client area, however long its title.
  function setClientSize(handle, width, height) {
    const d = dialogs.get(handle);
    d.client.style.width = width + 'px';
    d.client.style.height = height + 'px';
    d.frame.style.width = (width + 2 * kFrame) + 'px';
  }

  function setCaptionIcon(handle, file) {
    const d = dialogs.get(handle);
    if (!file.length) {
      d.icon.hidden = true;
      return;
    }
    tobrelControls.setSource(d.icon, tobrelControls.imageUrl(file, 'image/x-icon'));
    d.icon.hidden = false;
  }

  function setTitle(handle, text) { dialogs.get(handle).title.textContent = text; }

  // The window where the program put it, at the size it gave it: what it
  // reads back is the same however the page presents it (the phone
  // presentation lays the window out afresh).
  function frameRect(d) {
    const px = (value) => parseInt(value, 10) || 0;
    return { x: px(d.frame.style.left), y: px(d.frame.style.top), w: px(d.frame.style.width),
             h: px(d.client.style.height) + 2 * kFrame + kCaption };
  }

  function setPosition(handle, x, y) {
    const d = dialogs.get(handle);
    d.frame.style.left = x + 'px';
    d.frame.style.top = y + 'px';
  }

  function windowRect(handle) {
    const r = frameRect(dialogs.get(handle));
    return { left: r.x, top: r.y, right: r.x + r.w, bottom: r.y + r.h };
  }

  function clientOrigin(handle) {
    const r = frameRect(dialogs.get(handle));
    return { x: r.x + kFrame, y: r.y + kFrame + kCaption };
  }

  function show(handle) {
    const d = dialogs.get(handle);
    if (d.owner) d.owner.frame.inert = true;
    d.frame.style.visibility = 'visible';
    if (d.pendingFocus) {
      d.pendingFocus.focus();
      d.pendingFocus = null;
    }
    if (d.firstControls) tookOver(d);
    tobrelLayout.showWhole(d.frame);
  }

  // Hidden, and its owner takes input again (the program gives its focus back).
  function hide(handle) {
    const d = dialogs.get(handle);
    if (!d || d.frame.style.visibility === 'hidden') return;
    tobrelMenus.closeMenuOf(d);
    d.frame.style.visibility = 'hidden';
    if (d.owner) d.owner.frame.inert = false;
  }

  function destroy(handle) {
    const d = dialogs.get(handle);
    if (!d) return;
    hide(handle);
    d.frame.remove();
    dialogs.delete(handle);
  }

  // Move from the system menu: the window follows the mouse until a click,
  // or the arrow keys move it until Enter; Escape puts it back.
  function startMove(handle) {
    const d = dialogs.get(handle);
    const frame = d.frame;
    const start = { x: frame.offsetLeft, y: frame.offsetTop };
    let last = null;
    const restore = document.activeElement;
    const grab = document.createElement('div');  // takes the mouse and keys meanwhile
    grab.tabIndex = -1;
    grab.style.cssText = 'position:fixed;inset:0;z-index:20;cursor:move';
    grab.setAttribute('aria-label', 'Moving ' + d.title.textContent);
    function moveBy(dx, dy) {
      frame.style.left = (frame.offsetLeft + dx) + 'px';
      frame.style.top = (frame.offsetTop + dy) + 'px';
    }
    function end(back) {
      if (back) {
        frame.style.left = start.x + 'px';
        frame.style.top = start.y + 'px';
      }
      grab.remove();
      if (restore && document.contains(restore)) restore.focus();
    }
    grab.addEventListener('mousemove', (e) => {
      const at = tobrelScale.toDesktop(e.clientX, e.clientY);
      if (last) moveBy(at.x - last.x, at.y - last.y);
      last = at;
    });
    grab.addEventListener('mousedown', (e) => { e.preventDefault(); end(false); });
    grab.addEventListener('keydown', (e) => {
      e.preventDefault();
      const steps = { ArrowLeft: [-8, 0], ArrowRight: [8, 0], ArrowUp: [0, -8], ArrowDown: [0, 8] };
      if (steps[e.key]) moveBy(steps[e.key][0], steps[e.key][1]);
      else if (e.key === 'Enter') end(false);
      else if (e.key === 'Escape') end(true);
    });
    desktop.append(grab);
    grab.focus();
  }

  // Painting: the program's own drawing goes to the paint layer. A picture
  // drawn again where it was is the same element, already decoded: the
  // layer is cleared of what the paint did not draw once it is done.
  function beginPaint(handle) {
    const d = dialogs.get(handle);
    d.painted = new Set();
    queueMicrotask(() => {
      for (const el of Array.from(d.paint.children)) if (!d.painted.has(el)) el.remove();
    });
  }

  function drawIcon(handle, file, x, y, size) {
    const d = dialogs.get(handle);
    const src = tobrelControls.imageUrl(file, 'image/x-icon');
    const css = 'position: absolute; left: ' + x + 'px; top: ' + y + 'px; width: ' + size +
      'px; height: ' + size + 'px;';
    let img = Array.from(d.paint.children).find((el) => !d.painted.has(el) &&
      el.tagName === 'IMG' && el.getAttribute('src') === src);
    if (!img) {
      img = document.createElement('img');
      img.alt = '';
      img.src = src;
      d.paint.append(img);
    }
    img.style.cssText = css;
    d.painted.add(img);
  }

  // A resized, turned or zoomed page is a new work area (at the scale chosen
  // for it), which the program keeps its windows inside; so is the page an
  // on-screen keyboard leaves. A pinch (the visual viewport alone) is not.
  function onResize() {
    tobrelScale.rescale();
    if (desktop.classList.contains('tobrel-phone')) keepInView();
  }

  // In the phone presentation the page scrolls: the field being typed in
  // stays in view as a keyboard comes up, and the result with it where
  // both fit.
  function keepInView() {
    const focused = document.activeElement;
    if (!focused || !desktop.contains(focused) || focused === desktop) return;
    const d = Array.from(dialogs.values()).find((x) => x.frame.contains(focused));
    const live = d && d.client.querySelector('.tobrel-result');
    const view = desktop.getBoundingClientRect();
    if (live) {
      const a = focused.getBoundingClientRect(), b = live.getBoundingClientRect();
      const top = Math.min(a.top, b.top), bottom = Math.max(a.bottom, b.bottom);
      if (bottom - top <= view.height) {
        if (top < view.top) desktop.scrollTop -= view.top - top;
        else if (bottom > view.bottom) desktop.scrollTop += bottom - view.bottom;
        return;
      }
    }
    focused.scrollIntoView({ block: 'nearest' });
  }
  addEventListener('resize', onResize);

  // Shown again from the engine's page cache (Back, Forward), the page puts
  // the focus back on the control that last had it, as a dialog does when it
  // is activated again: an engine may bring the page back with the focus on
  // no control, where the keys reach no window.
  let lastFocus = null;
  function onFocusIn(e) { lastFocus = e.target; }
  function onPageShow(e) {
    const active = document.activeElement;
    if (!e.persisted || !lastFocus || !document.contains(lastFocus)) return;
    if (active && active !== document.body && active !== document.documentElement) return;
    lastFocus.focus();
  }
  document.addEventListener('focusin', onFocusIn);
  addEventListener('pageshow', onPageShow);

  function ended(code) {
    removeEventListener('resize', onResize);
    document.removeEventListener('focusin', onFocusIn);
    removeEventListener('pageshow', onPageShow);
    for (const handle of Array.from(dialogs.keys())) destroy(handle);
    tobrelMenus.closeMenuOf(null);
    const callback = Module['tobrelEnded'];
    if (callback) callback(code);
  }

  // A dialog as the program's record tells it: a message box is an alert
  // dialog as a whole, frame and all, described by the element that shows
  // its text; another dialog is its client area.
  function setDialogAccessible(d, r) {
    const alert = r.role === tobrelProtocol.Role.Alert;
    const el = alert ? d.frame : d.client;
    for (const other of [d.frame, d.client]) {
      for (const name of ['role', 'aria-modal', 'aria-label', 'aria-labelledby', 'aria-describedby']) {
        other.removeAttribute(name);
      }
    }
    el.setAttribute('role', alert ? 'alertdialog' : 'dialog');
    if (alert) el.setAttribute('aria-modal', 'true');
    if (r.name) el.setAttribute('aria-label', r.name);
    const describer = r.describedBy ? d.byHandle.get(r.describedBy) : null;
    if (describer) {
      describer.el.classList.add('tobrel-box-text');
      el.setAttribute('aria-describedby', describer.el.id);
    } else if (r.description) {
      el.setAttribute('aria-description', r.description);
    }
  }

  // The dialog's status region: a reader says what the program puts in it,
  // wherever the focus is. An input's new value changes nothing in the
  // document, so the words go here; drawn nowhere, it is out of the frame's
  // taken parts.
  function statusOf(d) {
    if (!d.status || !d.status.isConnected) {
      d.status = d.frame.querySelector(':scope > .tobrel-status') || document.createElement('div');
      d.status.className = 'tobrel-status';
      d.status.setAttribute('role', 'status');
      d.status.setAttribute('aria-live', 'polite');
      d.status.setAttribute('aria-atomic', 'true');
      if (!d.status.isConnected) d.frame.append(d.status);
    }
    return d.status;
  }

  function announce(handle, text) {
    statusOf(dialogs.get(handle)).textContent = text;
  }

  Object.assign(tobrelPage, {
    measureFont: measureFont, createDialog: createDialog, setClientSize: setClientSize,
    setCaptionIcon: setCaptionIcon, setTitle: setTitle, setPosition: setPosition,
    windowRect: windowRect, clientOrigin: clientOrigin, show: show, hide: hide, destroy: destroy,
    startMove: startMove, beginPaint: beginPaint, drawIcon: drawIcon, ended: ended,
    announce: announce,
  });

  return { dialogs: dialogs, desktop: desktop, setDialogAccessible: setDialogAccessible,
           statusOf: statusOf };
})();

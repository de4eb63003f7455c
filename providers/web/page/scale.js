// The page's display scale, as a user picks 100 %, 125 % or 150 % on
// Windows: the desktop (every window, its frame, fonts, pictures and menus)
// is drawn at one factor, so the program's layout in pixels, and where its
// lines break, are the same at any scale. The program sees a screen the size
// of the viewport divided by the factor; when the viewport changes (resized,
// turned, zoomed) the factor is chosen again and the program told. The rules
// are the page's first script's (layout.js), which drew the first window.

var tobrelScale = (function () {
  'use strict';

  const desktop = Module['tobrelDesktop'];
  let factor = 1;
  let known = null;  // the work area as the program knows it

  // Chooses the factor for the viewport as it is now and draws the desktop at it.
  function update() {
    factor = tobrelLayout.applyScale(desktop, Array.from(tobrelFrame.dialogs.values(),
                                                         (d) => d.frame), factor);
    return tobrelLayout.desktopSize(factor);
  }

  // A point of the viewport (an event's clientX, clientY) on the desktop.
  function toDesktop(x, y) { return { x: Math.round(x / factor), y: Math.round(y / factor) }; }

  function workArea() { return tobrelLayout.workArea(factor); }

  function same(a, b) {
    return a.left === b.left && a.top === b.top && a.right === b.right && a.bottom === b.bottom;
  }

  // The work area has become what the user sees now: the program, which
  // placed its windows on the one it knew, keeps them inside the new one
  // (at once, or once the program's call that found the change has returned).
  function changed(later) {
    const before = known;
    const now = workArea();
    known = now;
    if (!before || same(now, before)) return;
    const tell = () => tobrelProgram.workAreaChanged(before.left, before.top, before.right,
                                                     before.bottom);
    if (later) setTimeout(tell, 0);
    else tell();
  }

  // The screen the program asks for; a box that needs a smaller factor to
  // fit changes it here.
  function screen() {
    const now = update();
    changed(true);
    return now;
  }

  // The viewport changed (resized, turned, zoomed, an on-screen keyboard
  // shown or hidden): the factor chosen again.
  function rescale() {
    update();
    changed(false);
  }

  tobrelPage.viewport = screen;
  tobrelPage.workArea = workArea;

  return { toDesktop: toDesktop, desktopSize: () => tobrelLayout.desktopSize(factor),
           rescale: rescale };
})();

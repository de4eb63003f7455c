/*
 * Lets the C++ provider call the JavaScript object tobrelPage and get its answers. The EM_JS
 * bodies run in JavaScript and take only numbers and addresses in the program's memory; the
 * web::page functions below them wrap these, splitting a view into pointer and length and turning
 * a bool into 0 or 1. Answers come back as a return value, as two halves packed into one int, or
 * written through the heap views into a buffer of the caller. Only tobrel_next_action suspends the
 * program; the other calls finish before they return.
 */
#include "providers/web/page_bridge.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(void, tobrel_next_action, (std::int32_t* out), {
    const action = await tobrelPage.nextAction();
    for (let i = 0; i < 5; ++i) HEAP32[(out >> 2) + i] = action[i];
});
// An EM_JS function returns one number, so both units share it: cx in the low 16 bits, cy above
// them. With cx 6 and cy 13 that is 6 + 13 * 65536 = 851974. A cx of 65536 or more would spill
// into cy.
EM_JS(int, tobrel_measure, (int px), {
    const u = tobrelPage.measure(px);
    return u.cx | (u.cy << 16);
});
// The title travels with its length because a string_view need not end in a zero. Truth values
// arrive as 0 or 1, and !! makes JavaScript booleans of them.
EM_JS(void, tobrel_create_dialog, (std::uintptr_t w, int tpl, const char16_t* title, int titleLength,
                                   int width, int height, int sysMenu, std::uintptr_t owner,
                                   int px, int cell), {
    tobrelPage.createDialog(w, tpl, tobrelPage.text(title, titleLength), width, height, !!sysMenu,
                            owner, px, cell);
});
// The flags go over as one bit set and are not taken apart here, so the page must agree with the
// constants of web::page::flag bit for bit.
EM_JS(void, tobrel_create_control, (std::uintptr_t w, int id, int kind, const char16_t* text,
                                    int length, int x, int y, int cx, int cy, int flags,
                                    int mnemonic, int prefix), {
    tobrelPage.createControl(w, id, kind, tobrelPage.text(text, length), x, y, cx, cy, flags,
                             mnemonic, !!prefix);
});
// The two texts differ in width: the mnemonics are UTF-16 units, the table is single bytes. Each
// therefore has its own reader on the page, and each count is in its own unit.
EM_JS(void, tobrel_set_dialog_keys, (std::uintptr_t w, const char16_t* mnemonics, int count,
                                     const char* table, int length), {
    tobrelPage.setDialogKeys(w, tobrelPage.text(mnemonics, count),
                             tobrelPage.latin1(table, length));
});
EM_JS(void, tobrel_label_control, (std::uintptr_t w, int index, int label, int shortcut), {
    tobrelPage.labelControl(w, index, label, shortcut);
});
// The picture is passed as an address in the program's memory, not as a JavaScript array, and the
// bytes stay the caller's.
EM_JS(void, tobrel_set_picture, (std::uintptr_t w, int id, const std::uint8_t* data, int length,
                                 int icon, int cx, int cy), {
    tobrelPage.setPicture(w, id, data, length, !!icon, cx, cy);
});
EM_JS(void, tobrel_set_caption_icon, (std::uintptr_t w, const std::uint8_t* data, int length), {
    tobrelPage.setCaptionIcon(w, data, length);
});
EM_JS(void, tobrel_set_title, (std::uintptr_t w, const char16_t* text, int length), {
    tobrelPage.setTitle(w, tobrelPage.text(text, length));
});
// First half of fetching a text: the length in UTF-16 units, so that the C++ side can make room
// before anything is copied.
EM_JS(int, tobrel_control_text_length, (std::uintptr_t w, int id), {
    return tobrelPage.controlText(w, id).length;
});
// HEAPU16 is indexed by 16-bit elements, hence the shift: byte address 1000 is element 500. No
// terminator is written and the room is not checked, so out must hold as many units as
// tobrel_control_text_length has just given.
EM_JS(void, tobrel_control_text, (std::uintptr_t w, int id, char16_t* out), {
    const text = tobrelPage.controlText(w, id);
    for (let i = 0; i < text.length; ++i) HEAPU16[(out >> 1) + i] = text.charCodeAt(i);
});
EM_JS(void, tobrel_set_control_text, (std::uintptr_t w, int id, const char16_t* text, int length), {
    tobrelPage.setControlText(w, id, tobrelPage.text(text, length));
});
EM_JS(void, tobrel_focus_control, (std::uintptr_t w, int id, int selectAll), {
    tobrelPage.focusControl(w, id, !!selectAll);
});
EM_JS(int, tobrel_focused_control, (std::uintptr_t w), {
    return tobrelPage.focusedControl(w);
});
EM_JS(void, tobrel_set_selection, (std::uintptr_t w, int id, int start, int end), {
    tobrelPage.setSelection(w, id, start, end);
});
EM_JS(void, tobrel_copy_selection, (std::uintptr_t w, int id), {
    tobrelPage.copySelection(w, id);
});
EM_JS(void, tobrel_set_position, (std::uintptr_t w, int x, int y), {
    tobrelPage.setPosition(w, x, y);
});
// The page gets the bare address and cannot see the array's size; the four places are promised by
// the wrapper's out[4].
EM_JS(void, tobrel_window_rect, (std::uintptr_t w, std::int32_t* out), {
    tobrelPage.windowRect(w, out);
});
EM_JS(void, tobrel_client_origin, (std::uintptr_t w, std::int32_t* out), {
    tobrelPage.clientOrigin(w, out);
});
EM_JS(void, tobrel_show, (std::uintptr_t w), { tobrelPage.show(w); });
EM_JS(void, tobrel_destroy, (std::uintptr_t w), { tobrelPage.destroy(w); });
EM_JS(void, tobrel_show_menu, (std::uintptr_t w, const char16_t* items, int length, int x, int y,
                               int byKeyboard), {
    tobrelPage.showMenu(w, tobrelPage.text(items, length), x, y, !!byKeyboard);
});
EM_JS(void, tobrel_start_move, (std::uintptr_t w), { tobrelPage.startMove(w); });
// The size goes back as two 32-bit numbers, width then height. The shift by 2 turns the byte
// address into a HEAP32 index, so size must be aligned to four bytes, which an int32_t array is.
EM_JS(void, tobrel_message_box, (int key, std::uintptr_t owner, const char16_t* text, int length,
                                 const char16_t* caption, int captionLength, int warning,
                                 std::int32_t* size), {
    const box = tobrelPage.messageBox(key, owner, tobrelPage.text(text, length),
                                      tobrelPage.text(caption, captionLength), !!warning);
    HEAP32[(size >> 2) + 0] = box.w;
    HEAP32[(size >> 2) + 1] = box.h;
});
EM_JS(void, tobrel_show_message_box, (int key, int x, int y), {
    tobrelPage.showMessageBox(key, x, y);
});
EM_JS(void, tobrel_begin_paint, (std::uintptr_t w), { tobrelPage.beginPaint(w); });
EM_JS(void, tobrel_draw_icon, (std::uintptr_t w, const std::uint8_t* data, int length, int x, int y,
                               int size), {
    tobrelPage.drawIcon(w, data, length, x, y, size);
});
// Width and height are asked for anew at each call, so nothing kept on this side goes out of date
// when the viewport changes.
EM_JS(int, tobrel_viewport_width, (), { return tobrelPage.viewport().w; });
EM_JS(int, tobrel_viewport_height, (), { return tobrelPage.viewport().h; });
EM_JS(void, tobrel_ended, (int code), { tobrelPage.ended(code); });
// clang-format on

namespace web::page {

namespace {
// Serves string views and spans alike. The result counts elements, which are UTF-16 units for a
// u16string_view and bytes for a picture's span.
template <class Text>
int Length(const Text& s) {
    // The EM_JS functions take int, so a size above 2147483647 would not survive this cast.
    return static_cast<int>(s.size());
}
}  // namespace

// The page's answer is five numbers in a fixed order: kind, window, id, a, b. A change to that
// order has to be made here and on the page together.
Action NextAction() {
    std::int32_t raw[5] = {};
    // The program is suspended inside this call while the page runs. The answer is written to
    // raw's address only after the wait, so raw has to stay in place until the call returns.
    tobrel_next_action(raw);
    // The handle comes through a signed 32-bit slot. Where pointers have 32 bits, the cast gives
    // back the same bits even when the top one is set.
    return {static_cast<ActionKind>(raw[0]), static_cast<std::uintptr_t>(raw[1]), raw[2], raw[3],
            raw[4]};
}

// Undoes the packing of tobrel_measure: 851974 & 0xFFFF is 6 and 851974 >> 16 is 13. The shift is
// signed, so cy has to stay below 32768 to come out positive.
Units MeasureFont(int pixels) {
    const int packed = tobrel_measure(pixels);
    return {packed & 0xFFFF, packed >> 16};
}

void CreateDialog(std::uintptr_t window, int templateId, std::u16string_view title, int width,
                  int height, bool sysMenu, std::uintptr_t owner, int fontPixels, int cellHeight) {
    tobrel_create_dialog(window, templateId, title.data(), Length(title), width, height,
                         sysMenu ? 1 : 0, owner, fontPixels, cellHeight);
}

// EM_JS functions cannot take a struct, so the description is spread over single arguments. Many
// of them are plain ints, and the compiler would not notice two in the wrong order.
void CreateControl(std::uintptr_t window, const ControlDescription& s) {
    tobrel_create_control(window, s.id, static_cast<int>(s.kind), s.text.data(), Length(s.text),
                          s.x, s.y, s.cx, s.cy, s.flags, s.mnemonic, s.prefix ? 1 : 0);
}

void SetDialogKeys(std::uintptr_t window, std::u16string_view mnemonics, std::string_view table) {
    tobrel_set_dialog_keys(window, mnemonics.data(), Length(mnemonics), table.data(),
                           Length(table));
}

void LabelControl(std::uintptr_t window, int index, int labelIndex, int shortcut) {
    tobrel_label_control(window, index, labelIndex, shortcut);
}

void SetPicture(std::uintptr_t window, int id, std::span<const std::uint8_t> file, bool icon,
                int cx, int cy) {
    tobrel_set_picture(window, id, file.data(), Length(file), icon ? 1 : 0, cx, cy);
}

void SetCaptionIcon(std::uintptr_t window, std::span<const std::uint8_t> icoFile) {
    tobrel_set_caption_icon(window, icoFile.data(), Length(icoFile));
}

void SetTitle(std::uintptr_t window, std::u16string_view text) {
    tobrel_set_title(window, text.data(), Length(text));
}

// Asks for the length, makes a string of that size, then has the page fill it. The program is not
// suspended between the two calls, so the user cannot change the text in the meantime and the
// length still holds.
std::u16string ControlText(std::uintptr_t window, int id) {
    std::u16string text(static_cast<std::size_t>(tobrel_control_text_length(window, id)), u'\0');
    // An empty text needs no second call, as there is nothing to copy.
    if (!text.empty()) tobrel_control_text(window, id, text.data());
    return text;
}

void SetControlText(std::uintptr_t window, int id, std::u16string_view text) {
    tobrel_set_control_text(window, id, text.data(), Length(text));
}

void FocusControl(std::uintptr_t window, int id, bool selectAll) {
    tobrel_focus_control(window, id, selectAll ? 1 : 0);
}

int FocusedControl(std::uintptr_t window) { return tobrel_focused_control(window); }

void SetSelection(std::uintptr_t window, int id, int start, int end) {
    tobrel_set_selection(window, id, start, end);
}

void CopySelection(std::uintptr_t window, int id) { tobrel_copy_selection(window, id); }

void SetPosition(std::uintptr_t window, int x, int y) { tobrel_set_position(window, x, y); }

// The caller owns the array and must give room for four numbers.
void WindowRect(std::uintptr_t window, std::int32_t out[4]) { tobrel_window_rect(window, out); }

void ClientOrigin(std::uintptr_t window, std::int32_t out[2]) { tobrel_client_origin(window, out); }

void Show(std::uintptr_t window) { tobrel_show(window); }

void Destroy(std::uintptr_t window) { tobrel_destroy(window); }

void ShowMenu(std::uintptr_t window, std::u16string_view items, int x, int y, bool byKeyboard) {
    tobrel_show_menu(window, items.data(), Length(items), x, y, byKeyboard ? 1 : 0);
}

void StartMove(std::uintptr_t window) { tobrel_start_move(window); }

// The key ties the steps of one box together: the same number goes to ShowMessageBox and comes
// back as the id of the BoxDone action. A box already waiting must therefore not share its key
// with a new one.
void MessageBox(int key, std::uintptr_t owner, std::u16string_view text,
                std::u16string_view caption, bool warning, std::int32_t size[2]) {
    tobrel_message_box(key, owner, text.data(), Length(text), caption.data(), Length(caption),
                       warning ? 1 : 0, size);
}

void ShowMessageBox(int key, int x, int y) { tobrel_show_message_box(key, x, y); }

void BeginPaint(std::uintptr_t window) { tobrel_begin_paint(window); }

void DrawIcon(std::uintptr_t window, std::span<const std::uint8_t> icoFile, int x, int y,
              int size) {
    tobrel_draw_icon(window, icoFile.data(), Length(icoFile), x, y, size);
}

int ViewportWidth() { return tobrel_viewport_width(); }
int ViewportHeight() { return tobrel_viewport_height(); }
void Ended(int exitCode) { tobrel_ended(exitCode); }

}  // namespace web::page

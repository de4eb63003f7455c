// Measures how the real USER32 lays out text, for the emulation's tables and
// tests to be checked against. Each command prints plain lines:
//
//   text_probe font [FACE HEIGHT]
//     the dialog font ("MS Sans Serif" 8 pt, as the templates name it), or
//     FACE at lfHeight HEIGHT: "face <name>", "height <tmHeight>", "units <x>
//     <y>" (the dialog's base units), "width <byte> <advance>" for each byte
//     0x20..0xFF
//   text_probe statics EXE DIALOG_ID [NOTICE_ID NOTICE_FILE]
//     every text static of the dialog as the static control draws it:
//     "static <index> <width> <line>|<line>...", and with NOTICE_ID the lines
//     of that multi-line edit for each line of NOTICE_FILE as its text:
//     "edit <id> <width> <line>|<line>..." (<width>: its formatting rectangle)
//   text_probe wrap WIDTH TEXT
//     TEXT as a left-aligned static control WIDTH pixels wide breaks it
//   text_probe wraps FILE
//     the same for each line "<width> <text>" of FILE, one result a line
//     with its lines joined by tabs
//   text_probe msgbox OWNER_X OWNER_Y TYPE CAPTION TEXT
//     MessageBoxA over an owner window at OWNER_X, OWNER_Y: the screen, the
//     work area, the box's frame and client rectangles, its font, and each
//     child as "child <class> <id> <left> <top> <right> <bottom> <text>"
//     (client coordinates), with the text's lines as drawn.
//
// The lines a control draws are read back from an enhanced metafile it paints
// into (WM_PRINTCLIENT): each line is one text-out record.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TextOut {
    LONG y;
    LONG x;
    std::string text;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    if (record->iType != EMR_EXTTEXTOUTW) return 1;
    const auto* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    const auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(record) +
                                                       out->emrtext.offString);
    char ansi[1024] = {};
    WideCharToMultiByte(1252, 0, chars, static_cast<int>(out->emrtext.nChars), ansi,
                        sizeof ansi - 1, nullptr, nullptr);
    reinterpret_cast<std::vector<TextOut>*>(data)->push_back(
        {out->emrtext.ptlReference.y, out->emrtext.ptlReference.x, ansi});
    return 1;
}

// The lines a window paints into a metafile, top to bottom; a line it leaves
// empty is an empty string. Lines are one font height apart from the top.
std::vector<std::string> DrawnLines(HWND window) {
    HDC screen = GetDC(nullptr);
    HDC meta = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(meta), PRF_CLIENT);
    HENHMETAFILE file = CloseEnhMetaFile(meta);
    std::vector<TextOut> outs;
    EnumEnhMetaFile(nullptr, file, CollectText, &outs, nullptr);
    DeleteEnhMetaFile(file);
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    std::stable_sort(outs.begin(), outs.end(), [](const TextOut& a, const TextOut& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::vector<std::string> lines;
    for (const TextOut& out : outs) {
        const size_t line = static_cast<size_t>(out.y / std::max<LONG>(metrics.tmHeight, 1));
        if (lines.size() <= line) lines.resize(line + 1);
        lines[line] += out.text;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* between = "|") {
    std::string all;
    for (size_t i = 0; i < lines.size(); ++i) all += (i ? between : "") + lines[i];
    return all;
}

// An in-memory dialog template: one static, in the templates' font.
struct FontDialog {
    alignas(4) WORD words[64] = {};
};

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND DialogInTemplateFont() {
    static FontDialog t;
    WORD* p = t.words;
    auto* head = reinterpret_cast<DLGTEMPLATE*>(p);
    head->style = DS_SETFONT | WS_POPUP | WS_CAPTION;
    head->cdit = 0;
    head->cx = 100;
    head->cy = 50;
    p = reinterpret_cast<WORD*>(head + 1);
    *p++ = 0;  // no menu
    *p++ = 0;  // the dialog class
    *p++ = 0;  // no caption
    *p++ = 8;  // point size
    for (const char* c = "MS Sans Serif"; *c; ++c) *p++ = static_cast<WORD>(*c);
    *p++ = 0;
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), head, nullptr, QuietProc, 0);
}

int Font(const char* wanted, int height) {
    HWND dialog = DialogInTemplateFont();
    if (!dialog) return 2;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (wanted)
        font =
            CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, wanted);
    HDC dc = GetDC(dialog);
    SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    std::printf("face %s\nheight %ld\nunits %ld %ld\n", face, metrics.tmHeight, units.right,
                units.bottom);
    for (int c = 0x20; c <= 0xFF; ++c) {
        const char ch = static_cast<char>(c);
        SIZE size{};
        GetTextExtentPoint32A(dc, &ch, 1, &size);
        std::printf("width %d %ld\n", c, size.cx);
    }
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    return 0;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

LONG ClientWidth(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r.right - r.left;
}

struct Children {
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
    reinterpret_cast<Children*>(data)->windows.push_back(child);
    return TRUE;
}

std::vector<HWND> ChildrenOf(HWND window) {
    Children children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children.windows;
}

bool IsTextStatic(HWND window) {
    if (_stricmp(ClassOf(window).c_str(), "Static") != 0) return false;
    const LONG type = GetWindowLongA(window, GWL_STYLE) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP;
}

std::vector<std::string> EditLines(HWND edit) {
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char line[1024] = {};
        *reinterpret_cast<WORD*>(line) = sizeof line - 1;
        const LRESULT n = SendMessageA(edit, EM_GETLINE, i, reinterpret_cast<LPARAM>(line));
        lines.emplace_back(line, static_cast<size_t>(n));
    }
    return lines;
}

std::string Wrapped(HWND dialog, int width, const char* text, const char* between = "|") {
    HWND label = CreateWindowExA(0, "Static", text, WS_CHILD | SS_LEFT, 0, 0, width, 2000, dialog,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    std::string lines = Joined(DrawnLines(label), between);
    DestroyWindow(label);
    return lines;
}

int Wrap(int width, const char* text) {
    HWND dialog = DialogInTemplateFont();
    if (!dialog) return 2;
    std::printf("%s\n", Wrapped(dialog, width, text).c_str());
    DestroyWindow(dialog);
    return 0;
}

int Statics(const char* exe, int dialogId, int noticeId, const char* noticeFile) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 2;
    HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(dialogId), nullptr, QuietProc, 0);
    if (!dialog) return 2;
    int index = 0;
    for (HWND child : ChildrenOf(dialog)) {
        ++index;
        if (!IsTextStatic(child)) continue;
        std::printf("static %d %ld %s\n", index, ClientWidth(child),
                    Joined(DrawnLines(child)).c_str());
    }
    if (noticeId != 0) {
        HWND edit = GetDlgItem(dialog, noticeId);
        std::ifstream in(noticeFile, std::ios::binary);
        std::string text;
        while (std::getline(in, text)) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            SetWindowTextA(edit, text.c_str());
            RECT format{};
            SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            std::printf("edit %d %ld %s\n", noticeId, format.right - format.left,
                        Joined(EditLines(edit)).c_str());
        }
    }
    DestroyWindow(dialog);
    return 0;
}

int Wraps(const char* file) {
    HWND dialog = DialogInTemplateFont();
    if (!dialog) return 2;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const int width = std::atoi(line.substr(0, blank).c_str());
        const char* text = line.c_str() + blank + 1;
        std::printf("%s\n", Wrapped(dialog, width, text, "\t").c_str());
    }
    DestroyWindow(dialog);
    return 0;
}

void PrintRect(const char* what, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", what, r.left, r.top, r.right, r.bottom);
}

BOOL CALLBACK FindBox(HWND window, LPARAM data) {
    if (ClassOf(window) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK MeasureBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, timer);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    PrintRect("work", work);
    RECT frame{};
    GetWindowRect(box, &frame);
    PrintRect("frame", frame);
    RECT client{};
    GetClientRect(box, &client);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));
    LOGFONTA logical{};
    GetObjectA(font, sizeof logical, &logical);
    std::printf("font %s %ld\n", logical.lfFaceName, logical.lfHeight);
    for (HWND child : ChildrenOf(box)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        char text[512] = {};
        GetWindowTextA(child, text, sizeof text);
        std::printf("child %s %d %ld %ld %ld %ld %s\n", ClassOf(child).c_str(), GetDlgCtrlID(child),
                    r.left, r.top, r.right, r.bottom, text);
        if (IsTextStatic(child)) std::printf("lines %s\n", Joined(DrawnLines(child)).c_str());
    }
    std::fflush(stdout);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

int Box(int ownerX, int ownerY, UINT type, const char* caption, const char* text) {
    HWND owner =
        CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, ownerX, ownerY,
                        327, 270, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    RECT placed{};
    GetWindowRect(owner, &placed);
    PrintRect("owner", placed);
    SetTimer(nullptr, 0, 50, MeasureBox);
    const int answer = MessageBoxA(owner, text, caption, type);
    std::printf("answer %d\n", answer);
    DestroyWindow(owner);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "font" && argc == 2) return Font(nullptr, 0);
    if (command == "font" && argc == 4) return Font(argv[2], std::atoi(argv[3]));
    if (command == "statics" && (argc == 4 || argc == 6))
        return Statics(argv[2], std::atoi(argv[3]), argc == 6 ? std::atoi(argv[4]) : 0,
                       argc == 6 ? argv[5] : nullptr);
    if (command == "wrap" && argc == 4) return Wrap(std::atoi(argv[2]), argv[3]);
    if (command == "wraps" && argc == 3) return Wraps(argv[2]);
    if (command == "msgbox" && argc == 7)
        return Box(std::atoi(argv[2]), std::atoi(argv[3]),
                   static_cast<UINT>(std::strtoul(argv[4], nullptr, 0)), argv[5], argv[6]);
    std::fprintf(stderr,
                 "usage: text_probe font [FACE HEIGHT] | statics EXE ID [NOTICE_ID FILE] | wrap "
                 "WIDTH TEXT | wraps FILE | "
                 "msgbox X Y TYPE CAPTION TEXT\n");
    return 2;
}

// End-to-end test of Tobrel.EXE under Windows or Wine, driven as a user would.
//
//   driver.exe TOBREL_EXE PROBE_DLL HOMEPAGE EQUALITY_ATTENUATION
//   driver.exe --start TOBREL_EXE      (only: it starts, shows its window, ends)
//
// PROBE_DLL is window_probe.dll, which reads the icons and the system menu
// from inside the program. HOMEPAGE is the address the build put in the About
// box. EQUALITY_ATTENUATION is an attenuation text for which 10^(A * 0.1) is exactly 0.5 with this
// runtime's pow (equality_probe.exe finds it), so with input SWR 3 the program
// must raise its alert. Prints one line per check and ends with
// "N passed, M failed"; the exit code is 1 if anything failed.
#include <float.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/expected_texts.h"
#include "tests/win/tobrel_process.h"
#include "tests/win/window_probe.h"

namespace {

// Starts the program as a separate process and works it through window messages, real key presses
// and the clipboard, then compares the texts its controls show with literal or recomputed values.
// The Check functions report to one shared Checks object, whose two counters decide the exit code,
// so a failed check is recorded and the run goes on. One long session shares a single process, and
// several of its checks start from the fields and focus the previous one left, so their order in
// main matters. The checks of ways to end and of two copies come afterwards and start processes of
// their own.
constexpr const char* kAlert = expected::kEquationAlert;
constexpr char kAboutTitle[] = "About Tobrel";

// Filled by position from argv[1] to argv[4] in main, so the order of the members must stay that
// of the command line.
struct Arguments {
    std::string exe, probeDll, homepage, equalityAttenuation;
};

// Expect prints and counts, and hands the condition back so that a caller can leave out steps that
// depend on it. Nothing here stops the run. A check that is skipped that way appears in neither
// counter, so the totals may differ between runs.
class Checks {
  public:
    bool Expect(bool ok, const std::string& what, const std::string& detail = {}) {
        if (ok) {
            ++m_passed;
            std::printf("ok   %s\n", what.c_str());
        } else {
            ++m_failed;
            std::printf("FAIL %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        }
        // Output to a pipe or file is buffered; flushing after each check keeps the lines so far,
        // should the driver hang or be ended from outside.
        std::fflush(stdout);
        return ok;
    }
    bool ExpectText(const std::string& actual, const std::string& expected,
                    const std::string& what) {
        return Expect(actual == expected, what,
                      "got \"" + actual + "\", want \"" + expected + "\"");
    }
    // Gives main its return value: 0 only with no failure at all, else 1. Call it once, after the
    // last check.
    int Finish() const {
        std::printf("%d passed, %d failed\n", m_passed, m_failed);
        return m_failed == 0 ? 0 : 1;
    }

  private:
    int m_passed = 0;
    int m_failed = 0;
};

Checks checks;

// 0 stands for "no window", which differs from every identifier the focus checks wait for. A
// missing focus therefore counts as the wrong control and needs no case of its own.
int IdOf(HWND window) { return window ? ::GetDlgCtrlID(window) : 0; }

// The three texts of the main window, in the form's order: result, attenuation, input SWR.
struct Fields {
    std::string result, attenuation, inputSwr;
    bool operator==(const Fields&) const = default;
};
// The three controls are read one after the other, so the texts belong to one state only when the
// input before the call has been handled completely.
Fields FieldsOf(const TobrelProcess& app) {
    return {TextOf(app.Item(IDC_RESULT)), TextOf(app.Item(IDC_ATTENUATION)),
            TextOf(app.Item(IDC_INPUT_SWR))};
}
std::string Describe(const Fields& f) {
    return "\"" + f.result + "\", \"" + f.attenuation + "\", \"" + f.inputSwr + "\"";
}

// Real key presses reach the foreground window; make sure that is `window`.
bool PressKeyIn(HWND window, WORD key, std::initializer_list<WORD> modifiers = {}) {
    // Key presses go to whatever window is in front. If the window does not get there within two
    // seconds the function returns false without pressing, so the key cannot land in another
    // program and the caller can report why the step failed.
    if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
    if (!WaitFor([&] { return ::GetForegroundWindow() == window; }, 2000)) return false;
    PressKey(key, modifiers);
    return true;
}

// A key press is handled some time after it is made, so the focus is polled until it arrives and
// not read once.
bool WaitForFocus(HWND window, int id) {
    return WaitFor([&] { return IdOf(FocusOf(window)) == id; });
}

void CheckStartUp(const TobrelProcess& app) {
    HWND main = app.MainWindow();
    // These are the texts of an untouched program, so this check has to come before anything
    // types. With input SWR 1, rho is 0 and the result is k / k, hence "1.00".
    const Fields start{"1.00", "0", "1"};
    const Fields now = FieldsOf(app);
    checks.Expect(now == start, "start-up texts are \"1.00\", \"0\", \"1\"", Describe(now));
    checks.Expect(WaitForFocus(main, IDC_ATTENUATION), "the attenuation field has the focus",
                  "focus on control " + std::to_string(IdOf(FocusOf(main))));

    RECT rect{};
    ::GetWindowRect(main, &rect);
    // Both centres are halved in whole pixels, so one pixel of difference is rounding. A window
    // 433 wide centred on a 1920 screen spans 743 to 1176; 1919 / 2 gives 959 against 960, so dx
    // is -1.
    const int dx = (rect.left + rect.right) / 2 - ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int dy = (rect.top + rect.bottom) / 2 - ::GetSystemMetrics(SM_CYSCREEN) / 2;
    checks.Expect(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1, "the window is centred on the screen",
                  "off by " + std::to_string(dx) + ", " + std::to_string(dy));
}

void CheckKeyboardNavigation(const TobrelProcess& app) {
    HWND main = app.MainWindow();
    struct Step {
        const char* what;
        WORD key;
        std::initializer_list<WORD> modifiers;
        int focus;
    };
    // The steps form a chain: each starts from the focus the one before it left, and the first
    // relies on the attenuation field having it from the start. Inserting or moving a step changes
    // what the following ones must expect. Alt+S and Alt+A belong to the labels, which cannot take
    // the focus, so the dialog manager passes it to the next control in template order, the edit
    // beside each label.
    const Step steps[] = {
        {"Tab goes to the input-SWR field", VK_TAB, {}, IDC_INPUT_SWR},
        {"Tab goes to the result field", VK_TAB, {}, IDC_RESULT},
        {"Tab goes to About", VK_TAB, {}, IDC_ABOUT},
        {"Tab goes to Exit", VK_TAB, {}, IDCANCEL},
        {"Tab wraps to the attenuation field", VK_TAB, {}, IDC_ATTENUATION},
        {"Shift+Tab goes back to Exit", VK_TAB, {VK_SHIFT}, IDCANCEL},
        {"Alt+S goes to the input-SWR field", 'S', {VK_MENU}, IDC_INPUT_SWR},
        {"Alt+A goes to the attenuation field", 'A', {VK_MENU}, IDC_ATTENUATION},
    };
    for (const Step& step : steps) {
        const bool pressed = PressKeyIn(main, step.key, step.modifiers);
        checks.Expect(pressed && WaitForFocus(main, step.focus), step.what,
                      pressed ? "focus on control " + std::to_string(IdOf(FocusOf(main)))
                              : "the main window is not in the foreground");
    }
}

void CheckLiveResults(const TobrelProcess& app) {
    struct Step {
        int field;
        bool overwrite;  // select the whole field first, as typing over a selection
        const char* chars;
        Fields want;
    };
    // Each step's texts are checked after its last keystroke; each keystroke is a cycle.
    const Step steps[] = {
        {IDC_INPUT_SWR, true, "2", {"2.00", "0", "2"}},
        {IDC_ATTENUATION, true, "-", {"2.00", "-", "2"}},  // "-" alone reads as 0 dB
        {IDC_ATTENUATION, false, "3", {"4.97", "-3", "2"}},
        {IDC_INPUT_SWR, true, "\b", {"Wrong data!", "-3", ""}},
        {IDC_INPUT_SWR, false, "3", {"843.29", "-3", "3"}},
        {IDC_INPUT_SWR, true, "1", {"1.00", "-3", "1"}},
        {IDC_ATTENUATION, true, "-14", {"Wrong data!", "-14", "1"}},
        {IDC_ATTENUATION, true, "-13", {"1.00", "-13", "1"}},
        {IDC_INPUT_SWR, true, "10.01", {"Wrong data!", "-13", "10.01"}},
        {IDC_INPUT_SWR, false, "\b", {"-1.13", "-13", "10.0"}},
    };
    for (const Step& step : steps) {
        HWND edit = app.Item(step.field);
        // With everything selected the first character replaces the old text, and "\b" empties the
        // field. Without it the characters go in at the caret the previous step left, so the "3"
        // after "-" makes "-3".
        if (step.overwrite) SelectAll(edit);
        const bool typed = TypeChars(edit, step.chars);
        const Fields now = FieldsOf(app);
        std::string what = std::string("typing ") + (step.overwrite ? "over " : "into ") +
                           (step.field == IDC_ATTENUATION ? "attenuation" : "input SWR") +
                           " gives " + Describe(step.want);
        checks.Expect(typed && now == step.want, what, Describe(now));

        DWORD start = 0, end = 0;
        ::SendMessageTimeoutA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end), SMTO_NORMAL, 3000, nullptr);
        // Both ends of the selection at the text's length mean an empty selection behind the last
        // character. Were the program to write the field's text back while computing, the caret
        // would jump to the front and the next keystroke would go in at the wrong place.
        const DWORD length = static_cast<DWORD>(TextOf(edit).size());
        checks.Expect(start == length && end == length, "  and the caret stays after the typing",
                      "selection " + std::to_string(start) + ".." + std::to_string(end));
    }

    // All three fields are compared, so this also shows that the keystroke neither reached another
    // field nor set off a computation with a different outcome.
    const Fields before = FieldsOf(app);
    TypeChars(app.Item(IDC_RESULT), "7");
    checks.Expect(FieldsOf(app) == before, "typing into the read-only result changes nothing",
                  Describe(FieldsOf(app)));

    checks.Expect(SetClipboardText("1.5"), "the driver can fill the clipboard");
    SelectAll(app.Item(IDC_INPUT_SWR));
    ::SendMessageTimeoutA(app.Item(IDC_INPUT_SWR), WM_PASTE, 0, 0, SMTO_NORMAL, 3000, nullptr);
    // With A still -13, k is 0.0501, and S = 1.5 makes rho 0.2: 0.2501 / -0.1499 is -1.67. A
    // negative result is shown as a number; it is not treated as wrong data.
    const Fields pasted = FieldsOf(app);
    checks.Expect(pasted == Fields{"-1.67", "-13", "1.5"}, "pasting 1.5 over input SWR recomputes",
                  Describe(pasted));
}

// Replaces a field's text by pasting, so that the program computes once, with the whole text.
bool PasteInto(HWND edit, const std::string& text) {
    if (!SetClipboardText(text)) return false;
    SelectAll(edit);
    // The message is sent, not posted, so a nonzero return means the program has finished handling
    // the paste and its fields can be read at once. It is zero if the program does not answer
    // within three seconds.
    return ::SendMessageTimeoutA(edit, WM_PASTE, 0, 0, SMTO_NORMAL, 3000, nullptr) != 0;
}

// Typeset text pasted as Unicode reads through the system's best fit to the
// ANSI code page: a typographic minus, full-width digits.
void CheckTypesetText(const TobrelProcess& app) {
    // The live results leave 1.5 in this field. The 4.97 wanted below belongs to input SWR 2,
    // which also stays for the paste and undo checks that follow.
    PasteInto(app.Item(IDC_INPUT_SWR), "2");
    struct Case {
        const wchar_t* text;
        const char* what;
    };
    const Case cases[] = {{L"\u22123", "a typographic minus"},
                          {L"\uFF0D\uFF13", "a full-width minus and digit"}};
    for (const Case& c : cases) {
        // PasteInto would put ANSI text on the clipboard. These cases need the Unicode form, so
        // that the conversion to the code page takes place on the program's side of the paste.
        const bool set = SetClipboardUnicodeText(c.text);
        SelectAll(app.Item(IDC_ATTENUATION));
        ::SendMessageTimeoutA(app.Item(IDC_ATTENUATION), WM_PASTE, 0, 0, SMTO_NORMAL, 3000,
                              nullptr);
        const Fields now = FieldsOf(app);
        checks.Expect(set && now == Fields{"4.97", "-3", "2"},
                      std::string("pasting -3 with ") + c.what + " gives 4.97", Describe(now));
    }
}

// A single-line edit pastes the first line of the text; Ctrl+Z undoes the
// last change and, pressed again, redoes it.
void CheckPasteAndUndo(const TobrelProcess& app) {
    HWND attenuation = app.Item(IDC_ATTENUATION);
    // Starts a known change history: -3, then the empty first line, then -1.5. The Ctrl+Z checks
    // further down depend on exactly this sequence, so no other edit of the field may come
    // between.
    PasteInto(attenuation, "-3");
    const bool set = SetClipboardText("\n-3");
    SelectAll(attenuation);
    ::SendMessageTimeoutA(attenuation, WM_PASTE, 0, 0, SMTO_NORMAL, 3000, nullptr);
    Fields now = FieldsOf(app);
    // An empty attenuation reads as 0 dB. Then k is 1 and, with S = 2, rho is 1/3, so the result
    // is (4/3) / (2/3) = 2.00, the input SWR itself.
    checks.Expect(set && now == Fields{"2.00", "", "2"},
                  "pasting \"\\n-3\" pastes its empty first line", Describe(now));
    const bool pasted = PasteInto(attenuation, "-1.5\r\n-9");
    now = FieldsOf(app);
    checks.Expect(pasted && now.attenuation == "-1.5", "pasting two lines pastes the first",
                  Describe(now));

    // Pasting into the field the first paste left empty goes on with that
    // change: one Ctrl+Z takes both back, the next one redoes them.
    const auto attenuationIs = [&](const char* text) {
        return WaitFor([&] { return TextOf(attenuation) == text; });
    };
    // Messages sent to the control work without the focus, but Ctrl+Z goes to the focused control.
    // Alt+A brings the focus to the field without changing its text, so the undo record stays as
    // the pastes left it.
    const bool keys = PressKeyIn(app.MainWindow(), 'A', {VK_MENU}) &&
                      WaitForFocus(app.MainWindow(), IDC_ATTENUATION);
    PressKeyIn(app.MainWindow(), 'Z', {VK_CONTROL});
    checks.Expect(keys && attenuationIs("-3") && FieldsOf(app).result == "4.97",
                  "Ctrl+Z undoes both pastes", Describe(FieldsOf(app)));
    PressKeyIn(app.MainWindow(), 'Z', {VK_CONTROL});
    checks.Expect(attenuationIs("-1.5"), "Ctrl+Z again redoes them", Describe(FieldsOf(app)));
    // Typing after a Backspace where it deleted goes on with that change.
    SelectAll(attenuation);
    // The text runs through "-", "-3", "-" and "-1". Backspace and the "1" typed in its place
    // count as one change, so the first Ctrl+Z brings back "-3" and not "-", and the second
    // returns to "-1".
    TypeChars(attenuation, "-3\b1");
    PressKeyIn(app.MainWindow(), 'Z', {VK_CONTROL});
    checks.Expect(attenuationIs("-3"), "Ctrl+Z after -3, Backspace, 1 gives -3",
                  Describe(FieldsOf(app)));
    PressKeyIn(app.MainWindow(), 'Z', {VK_CONTROL});
    checks.Expect(attenuationIs("-1"), "  and again -1", Describe(FieldsOf(app)));
}

// An edit takes at most 30,000 characters from the user, its default limit:
// a paste keeps what fits, a key at the limit adds nothing.
void CheckTextLimit(const TobrelProcess& app) {
    constexpr std::size_t kLimit = 30000;
    HWND attenuation = app.Item(IDC_ATTENUATION);
    PasteInto(app.Item(IDC_INPUT_SWR), "2");
    // The text begins with a readable -3 and the rest is padding, so the result remains 4.97
    // however much of the tail is cut off. That lets the result show whether the number at the
    // front was disturbed.
    const std::string longText = "-3 dB" + std::string(39995, ' ');  // 40,000 characters
    struct Case {
        const char* what;
        const char* before;  // the field's text, the caret at its end
        bool selectAll;      // the paste replaces all of it
    };
    const Case cases[] = {
        {"a paste of 40,000 characters over the whole field keeps 30,000", "0", true},
        {"a paste of 40,000 characters after \"-1\" keeps 29,998 of them", "-1", false},
    };
    for (const Case& c : cases) {
        PasteInto(attenuation, c.before);
        // Serves both as the selection's end and as the number of characters that stay. For "0"
        // the selection 0..1 covers the whole text; for "-1" the range 2..2 is just a caret, and
        // 30,000 - 2 = 29,998 characters still fit.
        const std::size_t kept = std::strlen(c.before);
        ::SendMessageTimeoutA(attenuation, EM_SETSEL, c.selectAll ? 0 : kept, kept, SMTO_NORMAL,
                              3000, nullptr);
        const bool set = SetClipboardText(longText);
        ::SendMessageTimeoutA(attenuation, WM_PASTE, 0, 0, SMTO_NORMAL, 3000, nullptr);
        const std::string text = TextOf(attenuation);
        const std::string want =
            c.selectAll ? longText.substr(0, kLimit) : c.before + longText.substr(0, kLimit - kept);
        checks.Expect(set && text == want, c.what, std::to_string(text.size()) + " characters");
    }
    // A key pressed with the field full is not taken, at the end or in the middle.
    PasteInto(attenuation, longText);
    // The second position lies right behind "-3". A key accepted there would make "-35 dB", which
    // is out of range, so the result as well as the text would give it away.
    for (WPARAM at : {kLimit, WPARAM{2}}) {
        ::SendMessageTimeoutA(attenuation, EM_SETSEL, at, at, SMTO_NORMAL, 3000, nullptr);
        TypeChars(attenuation, "5");
        const std::string text = TextOf(attenuation);
        checks.Expect(text == longText.substr(0, kLimit) && FieldsOf(app).result == "4.97",
                      "a key typed at " + std::to_string(at) + " of a full field adds nothing",
                      std::to_string(text.size()) + " characters, result " + FieldsOf(app).result);
    }
    // A longer text set by the program stays whole, and takes no key.
    ::SendMessageTimeoutA(attenuation, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()),
                          SMTO_NORMAL, 3000, nullptr);
    // The limit applies to what the user enters, not to WM_SETTEXT, so the full 40,000 are
    // expected here. Backspace then removes one, and the "5" is refused because 39,999 is still
    // above the limit.
    const std::size_t set = TextOf(attenuation).size();
    ::SendMessageTimeoutA(attenuation, EM_SETSEL, set, set, SMTO_NORMAL, 3000, nullptr);
    TypeChars(attenuation, "\b5");
    const std::size_t typed = TextOf(attenuation).size();
    checks.Expect(set == longText.size() && typed == longText.size() - 1,
                  "WM_SETTEXT of 40,000 characters keeps them; Backspace, 5 then leave 39,999",
                  std::to_string(set) + ", then " + std::to_string(typed) + " characters");
}

using PowFunction = double(__cdecl*)(double, double);

// The program's arithmetic with a given pow, at the 53-bit precision the program runs at.
std::string ExpectedResult(PowFunction pow, double attenuation, double inputSwr) {
    // A call with an empty mask changes nothing and returns the current control word. It is kept
    // because the precision belongs to the whole thread and has to be put back before returning,
    // or the driver's later arithmetic would run differently.
    const unsigned saved = _controlfp(0, 0);
    _controlfp(_PC_53, _MCW_PC);
    // Volatile forces k and rho through memory as plain doubles. Otherwise they might stay in
    // wider x87 registers or be computed outside the stretch where the precision is set, and near
    // the pole a difference in the last bit shows in the printed result.
    const volatile double k = pow(10.0, attenuation * 0.1);
    const volatile double rho = (inputSwr - 1.0) / (inputSwr + 1.0);
    const double result = (k + rho) / (k - rho);
    _controlfp(saved, _MCW_PC);
    // Two decimals of the largest double take 309 digits, a point, two more digits and perhaps a
    // sign, 313 characters in all, so even a result right beside the pole fits.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", result);
    return text;
}

// Close to the pole k == rho the result magnifies the last bit of k, so these
// results show whose pow the program computes with. Each is compared with
// the same arithmetic over a direct call of msvcrt.dll's pow.
void CheckResultsNearThePole(const TobrelProcess& app) {
    // The library is not released, so the function pointer stays usable for all the cases below.
    // The detour through void* is there because FARPROC has a different signature.
    const auto runtimePow = reinterpret_cast<PowFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA("msvcrt.dll"), "pow")));
    if (!checks.Expect(runtimePow != nullptr, "msvcrt.dll exports pow")) return;
    HWND attenuationField = app.Item(IDC_ATTENUATION);
    HWND inputSwrField = app.Item(IDC_INPUT_SWR);
    int cases = 0, agreeing = 0, toolchainDiffers = 0;
    std::string firstMismatch;
    for (const char* inputSwr : {"1.5", "2", "3", "4", "6", "10"}) {
        const double s = std::strtod(inputSwr, nullptr);
        // The attenuation where k equals rho, found by solving 10^(A * 0.1) = rho. For S = 3 this
        // is 10 * log10(0.5), about -3.0103. The six input SWRs put it between about -7 and -0.87,
        // well inside the accepted range.
        const double pole = 10.0 * std::log10((s - 1.0) / (s + 1.0));
        // A start from 0 dB keeps every intermediate state far from the pole.
        PasteInto(attenuationField, "0");
        PasteInto(inputSwrField, inputSwr);
        // For S = 3 and an offset of 1e-10, k - rho is about 1.15e-11 and the result about 87
        // billion. One step in the last bit of k, 1.1e-16, then moves it by several hundred
        // thousand, far more than the two printed decimals hide. Offsets of both signs try both
        // sides of the pole.
        for (double offset : {-1e-8, -1e-10, 1e-10, 1e-8}) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", pole + offset);
            // Read back from the pasted text, so that the expected value starts from the same
            // decimal digits the program is given. Seventeen significant digits are enough to name
            // a double uniquely.
            const double a = std::strtod(text, nullptr);
            const std::string want = ExpectedResult(runtimePow, a, s);
            const std::string got =
                PasteInto(attenuationField, text) ? TextOf(app.Item(IDC_RESULT)) : "<no paste>";
            ++cases;
            if (got == want)
                ++agreeing;
            else if (firstMismatch.empty())
                firstMismatch = std::string(text) + " with " + inputSwr + ": got " + got +
                                ", msvcrt's pow gives " + want;
            // std::pow here is the toolchain's own (libmingwex), not the runtime's.
            if (ExpectedResult([](double x, double y) { return std::pow(x, y); }, a, s) != want)
                ++toolchainDiffers;
        }
    }
    checks.Expect(agreeing == cases,
                  "near the pole the results are those of msvcrt.dll's pow (" +
                      std::to_string(agreeing) + " of " + std::to_string(cases) + ")",
                  firstMismatch);
    // Guards the check above: if another pow gave the same text in every case, full agreement with
    // msvcrt.dll would say nothing about which one the program uses.
    checks.Expect(toolchainDiffers > 0, "  and for some of them another pow gives other results (" +
                                            std::to_string(toolchainDiffers) + ")");
}

// The text must not be empty, because its last character is split off and sent separately. All but
// that one are typed first to show that the alert comes from the complete value alone.
void CheckAlert(const TobrelProcess& app, const std::string& attenuation) {
    HWND main = app.MainWindow();
    HWND edit = app.Item(IDC_ATTENUATION);
    SelectAll(app.Item(IDC_INPUT_SWR));
    TypeChars(app.Item(IDC_INPUT_SWR), "3");
    SelectAll(edit);
    // Every shorter text is an ordinary value; only the last keystroke meets k == rho.
    const bool typed = TypeChars(edit, attenuation.substr(0, attenuation.size() - 1));
    // The main window has the caption "Tobrel" too, so it is passed along to be left out of the
    // search; otherwise it would be taken for the alert.
    checks.Expect(typed && app.FindWindowTitled("Tobrel", main) == nullptr,
                  "typing " + attenuation.substr(0, attenuation.size() - 1) + " raises no alert");
    // Taken before the last keystroke, because the program is expected to leave the result alone
    // until the alert has been answered.
    const std::string previous = TextOf(app.Item(IDC_RESULT));
    // Sent off without waiting for it to be handled: the alert is modal and comes up while the
    // program is still busy with this character, and the driver must be free to find the box and
    // press its OK button.
    PostChar(edit, attenuation.back());

    HWND box = nullptr;
    checks.Expect(WaitFor([&] { return (box = app.FindWindowTitled("Tobrel", main)) != nullptr; }),
                  "typing " + attenuation + " with input SWR 3 opens a box titled \"Tobrel\"");
    if (box == nullptr) return;
    bool hasAlert = false;
    bool hasIcon = false;
    HWND okButton = nullptr;
    for (HWND child : ChildrenOf(box)) {
        if (TextOf(child) == kAlert) hasAlert = true;
        if (IdOf(child) == IDOK) okButton = child;
        // Style bits mean different things in different window classes, so a match with SS_ICON
        // alone does not make a child an icon. It must also be visible and return an icon handle
        // when asked.
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible(child) &&
            ::SendMessageA(child, STM_GETICON, 0, 0) != 0)
            hasIcon = true;
    }
    checks.Expect(hasAlert, "the box shows the alert text");
    checks.Expect(hasIcon, "the box shows the warning sign");
    checks.Expect(okButton != nullptr, "the box has an OK button");
    checks.ExpectText(TextOf(app.Item(IDC_RESULT)), previous,
                      "while the alert is up the result shows the previous text");
    checks.ExpectText(TextOf(edit), attenuation, "  and the attenuation field the new text");
    ::PostMessageA(okButton, BM_CLICK, 0, 0);
    checks.Expect(WaitFor([&] { return !::IsWindow(box); }), "OK dismisses the alert");
    // The result is written only after the box has closed, so it is polled. This completes the
    // order being tested: new text in the field, alert, then "Error!".
    checks.Expect(WaitFor([&] { return TextOf(app.Item(IDC_RESULT)) == "Error!"; }),
                  "after the alert the result shows \"Error!\"", TextOf(app.Item(IDC_RESULT)));
    checks.ExpectText(TextOf(edit), attenuation, "the text that caused it stays in its field");
}

// Reads what only code inside the program can see, through the window probe DLL.
std::vector<std::string> ProbeInside(const TobrelProcess& app, const std::string& probeDll) {
    // The block is created before the hook is installed, so it exists under its agreed name when
    // the DLL's code runs in the other process. Its memory starts zeroed, so if nothing is written
    // the report reads as empty.
    HANDLE block = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kWindowProbeBlockSize, kWindowProbeBlock);
    HMODULE probe = ::LoadLibraryA(probeDll.c_str());
    // Through void*: FARPROC and HOOKPROC differ in their parameters.
    auto hook = probe ? reinterpret_cast<HOOKPROC>(
                            reinterpret_cast<void*>(::GetProcAddress(probe, kWindowProbeHook)))
                      : nullptr;
    HWND main = app.MainWindow();
    // A WH_CALLWNDPROC hook on another process's thread makes Windows load the DLL there. It sees
    // sent messages, not posted ones, so WM_NULL is sent; it does nothing to the window, and its
    // magic wParam marks it for the hook. When the send returns, the hook has run and the block
    // can be read.
    HHOOK installed = hook ? ::SetWindowsHookExA(WH_CALLWNDPROC, hook, probe,
                                                 ::GetWindowThreadProcessId(main, nullptr))
                           : nullptr;
    std::string report;
    if (block != nullptr && installed != nullptr) {
        ::SendMessageTimeoutA(main, WM_NULL, kWindowProbeMagic, 0, SMTO_NORMAL, 5000, nullptr);
        if (const char* view =
                static_cast<const char*>(::MapViewOfFile(block, FILE_MAP_READ, 0, 0, 0))) {
            // The length is bounded by the block, so a report that fills it without a closing zero
            // is not read past its end.
            report.assign(view, strnlen(view, kWindowProbeBlockSize));
            ::UnmapViewOfFile(view);
        }
    }
    // The hook goes first, since it refers to code in the DLL that the next line releases. Each
    // step tests its own handle because any of the earlier calls may have failed.
    if (installed) ::UnhookWindowsHookEx(installed);
    if (probe) ::FreeLibrary(probe);
    if (block) ::CloseHandle(block);
    checks.Expect(!report.empty(), "the probe DLL reports from inside the program",
                  probeDll + (installed ? " reported nothing" : " could not be hooked in"));
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line: "a\nb\n" gives "a" and "b", while a last
    // piece without one is dropped.
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(report.substr(at, end - at));
    return lines;
}

void CheckInsideTheProgram(const TobrelProcess& app, const std::string& probeDll) {
    const std::vector<std::string> lines = ProbeInside(app, probeDll);
    if (lines.empty()) return;

    // The first line that begins with the tag, or an empty string. An absent line therefore fails
    // the checks that use it, with nothing to treat separately.
    auto line = [&](const char* tag) {
        for (const std::string& l : lines)
            if (l.rfind(tag, 0) == 0) return l;
        return std::string();
    };
    const std::string precision = line("precision ");
    // The number is hexadecimal: _PC_53 is 0x00010000 in the control word.
    checks.ExpectText(precision, "precision 10000",
                      "Tobrel.EXE runs the x87 unit at 53-bit precision (_PC_53)");

    const std::string icons = line("icons ");
    unsigned long big = 0, small = 0, drag = 0;
    long width = 0, height = 0;
    // Five converted values mean the whole line was understood. With fewer, the remaining
    // variables keep their zeros, and parsed makes both icon checks fail.
    const bool parsed = std::sscanf(icons.c_str(), "icons %lx %lx %lx %ldx%ld", &big, &small, &drag,
                                    &width, &height) == 5;
    checks.Expect(parsed && big != 0 && big == small && big == drag,
                  "large icon, small icon and drag icon are the one icon", icons);
    checks.Expect(
        parsed && width == ::GetSystemMetrics(SM_CXICON) && height == ::GetSystemMetrics(SM_CYICON),
        "the icon is loaded at the system's standard icon size", icons);

    std::vector<std::string> menu;
    for (const std::string& line : lines)
        if (line.rfind("menu ", 0) == 0) menu.push_back(line.substr(5));
    // At least three items are wanted, so that the separator divides the About command from
    // something above it. The smaller guards only keep the indexing in range when the menu is
    // shorter.
    const std::size_t n = menu.size();
    checks.Expect(n >= 3 && menu[n - 2].find(" S ") != std::string::npos,
                  "the system menu's second-last item is a separator", n >= 2 ? menu[n - 2] : "");
    checks.ExpectText(n >= 1 ? menu[n - 1] : "", "10 - &About Tobrel...",
                      "the system menu's last item is \"&About Tobrel...\" with command 0x0010");
}

// One opening of the About box: how it opens, how it is closed.
struct AboutRun {
    const char* opener;
    // Plain function pointers, so the lambdas in the table cannot capture; they get the windows
    // they need as arguments. An opener must post its message, since a sent one would not return
    // until the modal box was closed again. A closer reports whether its input could be delivered.
    void (*open)(HWND main, HWND aboutButton);
    const char* closer;
    bool (*close)(HWND about);
};

std::vector<std::string> TextsOf(HWND window) {
    std::vector<std::string> texts;
    for (HWND child : ChildrenOf(window)) texts.push_back(TextOf(child));
    return texts;
}

void CheckAboutBox(const TobrelProcess& app, const std::string& homepage) {
    HWND main = app.MainWindow();
    // Windows uses the low four bits of a system command itself, so a program has to mask them off
    // before comparing: 0x001F & 0xFFF0 is 0x0010. The third run shows that such a command opens
    // the box just as 0x0010 does.
    const AboutRun runs[] = {
        {"the About button", [](HWND, HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); },
         "Escape", [](HWND about) { return PressKeyIn(about, VK_ESCAPE); }},
        {"system command 0x0010", [](HWND m, HWND) { ::PostMessageA(m, WM_SYSCOMMAND, 0x0010, 0); },
         "its OK button",
         [](HWND about) { return ::PostMessageA(::GetDlgItem(about, IDOK), BM_CLICK, 0, 0) != 0; }},
        {"system command 0x001F", [](HWND m, HWND) { ::PostMessageA(m, WM_SYSCOMMAND, 0x001F, 0); },
         "Enter", [](HWND about) { return PressKeyIn(about, VK_RETURN); }},
        {"the About button", [](HWND, HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); },
         "the close command (SC_CLOSE, as from the close box)",
         [](HWND about) { return ::PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0) != 0; }},
    };
    std::vector<std::string> firstTexts;
    for (const AboutRun& run : runs) {
        const Fields before = FieldsOf(app);
        run.open(main, app.Item(IDC_ABOUT));
        HWND about = nullptr;
        const std::string opened = std::string(run.opener) + " opens \"About Tobrel\"";
        if (!checks.Expect(
                WaitFor([&] { return (about = app.FindWindowTitled(kAboutTitle)) != nullptr; }),
                opened))
            continue;
        checks.Expect(!::IsWindowEnabled(main), "  the main window is disabled meanwhile");
        // OK comes before the address and notice fields in the template, which makes it the first
        // control that can take the focus when the box opens.
        checks.Expect(WaitForFocus(about, IDOK), "  the focus is on OK",
                      "focus on control " + std::to_string(IdOf(FocusOf(about))));

        const std::vector<std::string> texts = TextsOf(about);
        // The first opening checks the notice and the address themselves and keeps all the texts.
        // Later openings need only match that copy, which shows that closing and reopening alters
        // nothing.
        if (firstTexts.empty()) {
            firstTexts = texts;
            const std::string notice = TextOf(::GetDlgItem(about, IDC_NOTICE));
            checks.Expect(notice.size() == 324 && notice.find_first_of("\r\n") == std::string::npos,
                          "  the notice is one paragraph of 324 characters",
                          std::to_string(notice.size()) + " characters");
            checks.ExpectText(TextOf(::GetDlgItem(about, IDC_ADDRESS)), homepage,
                              "  the address field shows the build's address");
        } else {
            checks.Expect(texts == firstTexts, "  the box is the same as the first one");
        }

        HWND address = ::GetDlgItem(about, IDC_ADDRESS);
        // Replaces whatever the clipboard holds, above all the address copied in the previous run,
        // so that a Copy button that did nothing could not pass.
        SetClipboardText("(before Copy)");
        ::SendMessageTimeoutA(::GetDlgItem(about, IDC_COPY), BM_CLICK, 0, 0, SMTO_NORMAL, 3000,
                              nullptr);
        checks.ExpectText(ClipboardText(), homepage,
                          "  Copy puts exactly the address on the clipboard");
        // Start values that no selection can have, so a message that goes unanswered fails the
        // check and is not taken for an empty selection at 0.
        DWORD start = 1, end = 0;
        ::SendMessageTimeoutA(address, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end), SMTO_NORMAL, 3000, nullptr);
        checks.Expect(TextOf(address) == homepage && start == 0 && end == homepage.size(),
                      "  the address stays, all selected",
                      std::to_string(start) + ".." + std::to_string(end));

        // Both halves are needed: the input was delivered and the window is really gone. Only then
        // is it worth asking whether the main window has been enabled again.
        const bool closed = run.close(about) && WaitFor([&] { return !::IsWindow(about); });
        checks.Expect(closed, std::string("  ") + run.closer + " closes it");
        checks.Expect(WaitFor([&] { return ::IsWindowEnabled(main) != 0; }),
                      "  the main window is enabled again");
        checks.Expect(FieldsOf(app) == before, "  the main window's fields are unchanged",
                      Describe(FieldsOf(app)));
    }
}

// Ways of ending the program, each from a fresh start.
struct Ending {
    const char* what;
    bool (*act)(const TobrelProcess& app);
};

void CheckEndings(const Arguments& args) {
    // Each action only delivers its input and returns whether that worked; the loop below waits
    // for the end. The entries count on a fresh start, where the focus is in the attenuation field
    // and a single Tab reaches the input SWR.
    const Ending endings[] = {
        {"Enter in the attenuation field",
         [](const TobrelProcess& app) {
             return WaitForFocus(app.MainWindow(), IDC_ATTENUATION) &&
                    PressKeyIn(app.MainWindow(), VK_RETURN);
         }},
        {"Enter in the input-SWR field",
         [](const TobrelProcess& app) {
             return PressKeyIn(app.MainWindow(), VK_TAB) &&
                    WaitForFocus(app.MainWindow(), IDC_INPUT_SWR) &&
                    PressKeyIn(app.MainWindow(), VK_RETURN);
         }},
        {"Escape",
         [](const TobrelProcess& app) { return PressKeyIn(app.MainWindow(), VK_ESCAPE); }},
        {"the Exit button",
         [](const TobrelProcess& app) {
             return ::PostMessageA(app.Item(IDCANCEL), BM_CLICK, 0, 0) != 0;
         }},
        {"the close command (SC_CLOSE, as from the close box)",
         [](const TobrelProcess& app) {
             return ::PostMessageA(app.MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
         }},
    };
    for (const Ending& ending : endings) {
        // Declared inside the loop, so each ending gets a process of its own; the one before it
        // should have ended by then.
        TobrelProcess app;
        if (!checks.Expect(app.Start(args.exe), std::string("start for: ") + ending.what)) continue;
        const bool acted = ending.act(app);
        checks.Expect(acted && app.WaitForExit(5000),
                      std::string(ending.what) + " ends the program",
                      acted ? "still running after 5 s" : "could not deliver the input");
    }
}

void CheckTwoCopies(const Arguments& args) {
    TobrelProcess first, second;
    // Both copies must be running before anything is typed, or the second could not show that it
    // was left alone. If the first does not start, the second is not tried.
    if (!checks.Expect(first.Start(args.exe) && second.Start(args.exe), "two copies start")) return;
    SelectAll(first.Item(IDC_INPUT_SWR));
    TypeChars(first.Item(IDC_INPUT_SWR), "2");
    checks.Expect(
        FieldsOf(first) == Fields{"2.00", "0", "2"} && FieldsOf(second) == Fields{"1.00", "0", "1"},
        "typing into one copy leaves the other alone");
    ::PostMessageA(first.Item(IDCANCEL), BM_CLICK, 0, 0);
    ::PostMessageA(second.Item(IDCANCEL), BM_CLICK, 0, 0);
    checks.Expect(first.WaitForExit(5000) && second.WaitForExit(5000), "both copies end");
}

}  // namespace

// A copy installed elsewhere (by the installer): it starts with its window, and Exit ends it.
int CheckStartOnly(const std::string& exe) {
    TobrelProcess app;
    // If the start fails, no control can be read, so the rest is skipped and the one recorded
    // failure makes the exit code 1.
    if (checks.Expect(app.Start(exe), exe + " starts and shows \"Tobrel\"")) {
        const Fields now = FieldsOf(app);
        checks.Expect(now == Fields{"1.00", "0", "1"}, "  with its start-up texts", Describe(now));
        ::PostMessageA(app.Item(IDCANCEL), BM_CLICK, 0, 0);
        checks.Expect(app.WaitForExit(5000), "  and Exit ends it");
    }
    return checks.Finish();
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--start") return CheckStartOnly(argv[2]);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: driver TOBREL_EXE PROBE_DLL HOMEPAGE EQUALITY_ATTENUATION\n"
                     "       driver --start TOBREL_EXE\n");
        // A wrong call exits with 2, so a script can tell it from failed checks, which give 1.
        return 2;
    }
    const Arguments args{argv[1], argv[2], argv[3], argv[4]};
    {
        // The order is part of the test. The start-up texts and focus can be seen only before any
        // input, the live results begin with "0" and "1" in the fields, and the paste and undo
        // checks need the input SWR 2 left by the typeset text. The alert and the About box follow
        // once the field checks are done. The inner block ends this object's life before the later
        // checks start new processes.
        TobrelProcess app;
        if (checks.Expect(app.Start(args.exe), "the program starts and shows \"Tobrel\"")) {
            CheckStartUp(app);
            CheckInsideTheProgram(app, args.probeDll);
            CheckKeyboardNavigation(app);
            CheckLiveResults(app);
            CheckTypesetText(app);
            CheckPasteAndUndo(app);
            CheckTextLimit(app);
            CheckResultsNearThePole(app);
            CheckAlert(app, args.equalityAttenuation);
            CheckAboutBox(app, args.homepage);
            ::PostMessageA(app.Item(IDCANCEL), BM_CLICK, 0, 0);
            checks.Expect(app.WaitForExit(5000), "the program ends after the session");
        }
    }
    CheckEndings(args);
    CheckTwoCopies(args);
    return checks.Finish();
}

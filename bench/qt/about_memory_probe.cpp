// Resident memory of the real program while its About box is opened and
// closed again and again, from the system menu as a user would open it.
//
//   Tobrel [OPENINGS [nocache]]      (default 300)
//
// Prints the resident set after a warm-up of 20 openings and after OPENINGS
// more, and the growth per opening. "nocache" turns Qt's pixmap cache off,
// which tells the style's cached pictures from the rest. Run on the
// offscreen platform.
#include <QApplication>
#include <QPixmapCache>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "providers/emulation/embedded_res.h"
#include "providers/qt/qtwin.h"
#include "providers/qt/qtwin_testing.h"
#include "win32/win32.h"

namespace {

constexpr WPARAM kAboutCommand = 0x0010;
constexpr int kWarmUp = 20;

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

class AboutLoop : public QObject {
  public:
    explicit AboutLoop(int openings) : m_openings(openings) {}
    void Start() {
        QTimer::singleShot(0, this, [this] { Step(); });
    }

  private:
    void Step() {
        const HWND active = qtwin::testing::ActiveDialog();
        if (active == nullptr) {
            QTimer::singleShot(1, this, [this] { Step(); });
            return;
        }
        if (m_main == nullptr) m_main = active;
        if (active != m_main) {  // the About box: close it
            EndDialog(active, IDOK);
            QTimer::singleShot(0, this, [this] { Step(); });
            return;
        }
        if (m_done == kWarmUp) m_before = ResidentKb();
        if (m_done == kWarmUp + m_openings) {
            const long after = ResidentKb();
            std::printf("openings %d rss_before_kb %ld rss_after_kb %ld per_opening_kb %.2f\n",
                        m_openings, m_before, after,
                        static_cast<double>(after - m_before) / m_openings);
            std::fflush(stdout);
            EndDialog(m_main, IDCANCEL);
            return;
        }
        ++m_done;
        QTimer::singleShot(0, this, [this] { Step(); });
        SendMessageA(m_main, WM_SYSCOMMAND, kAboutCommand, 0);  // returns once it is closed
    }

    int m_openings;
    int m_done = 0;
    long m_before = 0;
    HWND m_main = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qtwin::RegisterResources(emulation::EmbeddedResources());
    if (argc > 2 && std::string(argv[2]) == "nocache") QPixmapCache::setCacheLimit(0);
    AboutLoop loop(argc > 1 ? std::atoi(argv[1]) : 300);
    loop.Start();
    char tail[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
}

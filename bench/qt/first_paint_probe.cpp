/*
 * Filters the application's events until a top-level widget gets its first paint, then queues a
 * report to the event loop. The callback runs after that report and before the process ends, so it
 * must flush its own output: _exit flushes no stdio buffers.
 */
#include "bench/qt/first_paint_probe.h"

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long long MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long ResidentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    // The field name includes its colon; stol skips the blanks and stops at the unit, so "VmRSS:
    // 51234 kB" gives 51234.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

class Probe final : public QObject {
  public:
    explicit Probe(std::function<void(QWidget*)> keys) : m_keys(std::move(keys)) {}

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (m_seen || event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isWindow()) return false;
        // Set before queuing, so further paints cannot queue a second report.
        m_seen = true;
        // Reported once this paint, and the flush of the window it belongs to, is done.
        QTimer::singleShot(0, [this, widget] {
            std::printf("painted %lld rss_kb %ld\n", MonotonicNs(), ResidentKb("VmRSS:"));
            std::fflush(stdout);
            if (m_keys) m_keys(widget);
            _exit(0);
        });
        return false;
    }

  private:
    std::function<void(QWidget*)> m_keys;
    bool m_seen = false;
};

}  // namespace

void InstallFirstPaintProbe(std::function<void(QWidget*)> keys) {
    qApp->installEventFilter(new Probe(std::move(keys)));
}

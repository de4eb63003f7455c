#include "providers/qt/modal_loop.h"

#include <QEventLoop>
#include <QWidget>

#include "providers/qt/disabled_owner.h"

namespace qtwin {

void ModalLoop::Run(QWidget* box, QWidget* owner, const emulation::ModalState& state) {
    if (state.Ended()) return;
    DisabledOwner disabled(owner, box);
    // Tell the window manager too, so that it keeps the box in front of its
    // owner and gives it the keyboard when the owner is clicked.
    if (owner) box->setWindowModality(Qt::WindowModal);
    box->show();
    box->raise();
    box->activateWindow();
    QEventLoop loop;
    m_loop = &loop;
    if (!state.Ended()) loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void ModalLoop::Quit() {
    if (m_loop) m_loop->quit();
}

}  // namespace qtwin

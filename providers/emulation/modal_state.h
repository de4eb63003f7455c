// The state of one modal run (a dialog box or a message box), and the
// nesting of the runs.
//
// EndDialog may come before the run's loop starts (from WM_INITDIALOG): the
// run then ends without showing the box. Runs nest: a box opened from inside
// another's loop ends before it, and the outer one is innermost again.
#pragma once

#include <cstdint>

namespace emulation {

class ModalState {
  public:
    void End(std::intptr_t result) {
        m_result = result;
        m_ended = true;
    }
    bool Ended() const { return m_ended; }
    std::intptr_t Result() const { return m_result; }

  private:
    bool m_ended = false;
    std::intptr_t m_result = 0;
};

// The innermost run of boxes of type T now running.
template <class T>
class ModalNesting {
  public:
    // Marks `box` innermost for the lifetime of the scope.
    class Scope {
      public:
        Scope(ModalNesting& nesting, T* box) : m_nesting(nesting), m_outer(nesting.m_innermost) {
            nesting.m_innermost = box;
        }
        ~Scope() { m_nesting.m_innermost = m_outer; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ModalNesting& m_nesting;
        T* m_outer;
    };

    T* Innermost() const { return m_innermost; }

  private:
    T* m_innermost = nullptr;
};

}  // namespace emulation
